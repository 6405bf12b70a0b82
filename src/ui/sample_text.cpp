#include "ui/sample_text.h"

#include "text/code_page_936.h"

namespace ui {

// Ten lines, four numbered classroom jokes; CR LF between lines, none after the last.
const char kSampleText[] =
    "1、老师：小明，你怎么又迟到了？\r\n"
    "学生：路上有块牌子写着“前方学校，请慢行”。\r\n"
    "2、老师：你的作文怎么和你哥哥的一模一样？\r\n"
    "学生：因为我们写的是同一只狗。\r\n"
    "老师：……\r\n"
    "3、老师：一加一在什么情况下不等于二？\r\n"
    "学生：在算错的情况下。\r\n"
    "4、老师：上课为什么睡觉？\r\n"
    "学生：您说过，不懂的地方要去问周公。\r\n"
    "老师：那你问明白了吗？";

}  // namespace ui
