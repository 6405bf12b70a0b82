/*
 * Defines in one place every string that the tray program's menu, tooltip, balloons, windows and
 * message boxes show, each as a constant pointer to a UTF-8 literal fixed at compile time. Several
 * are fragments meant to be joined with another text or value, which is why they end in a space, a
 * colon or a line break. The header declares the same names, and the callers convert each text to
 * UTF-16 before handing it to the wide API.
 */
#include "tray/tray_texts.h"

namespace tray::texts {

const char* const kProgramName = "Lexorin 网关";
const char* const kSettingsTitle = "Lexorin 网关设置";
const char* const kLogTitle = "Lexorin 网关日志";
const char* const kProvider = "翻译服务：";
const char* const kKey = "密钥：";
const char* const kRegion = "区域（Azure）：";
const char* const kEndpoint = "地址：";
const char* const kModel = "模型：";
const char* const kRefreshModels = "读取模型列表";
const char* const kStartAtLogOn = "登录 Windows 时启动";
const char* const kKeepHistory = "保存翻译记录";
const char* const kFallback = "备用服务：";
const char* const kTest = "测试";
const char* const kSave = "保存";
const char* const kClose = "关闭";
const char* const kTesting = "正在测试：把“你好”译成英文……";
const char* const kModelsFound = "已从服务器读取模型列表。";
const char* const kModelsNotFound = "未能读取模型列表：服务器没有回答 /v1/models。可以直接填写模型名称。";
const char* const kSaved = "已保存。网关已按新设置运行。";
// Ends in a space so that the text joined after it stays apart.
const char* const kSaveFailed = "保存失败：无法写入设置文件 ";
const char* const kKeyNotProtected = "保存失败：无法为当前 Windows 用户加密密钥，密钥没有写入文件。";
const char* const kRunKeyFailed = "设置已保存，但无法更改“登录 Windows 时启动”。";
// The literal on the next line is the whole value; the name and the text just sit on separate
// lines.
const char* const kFirstStart =
    "欢迎使用！请选择翻译服务，粘贴密钥，点“测试”，再点“保存”。保存之前，网关以示例方式回答（不翻译）。";

const char* const kHistoryTitle = "Lexorin 翻译记录";
const char* const kHistorySearch = "搜索：";
// Four headings, one per column of the history list, in this order.
const char* const kHistoryColumns[4] = {"时间", "方向", "原文", "译文"};
const char* const kHistoryCopy = "复制";
const char* const kHistoryExport = "导出 CSV…";
const char* const kHistoryClear = "清空…";
const char* const kHistoryClearConfirm = "要删除全部翻译记录吗？删除后无法恢复。";
const char* const kHistoryCount = "条数：";
const char* const kHistoryUnavailable = "无法打开翻译记录：";
const char* const kHistoryExported = "已导出到 ";
const char* const kHistoryExportFailed = "导出失败：无法写入 ";
const char* const kHistoryCsvName = "翻译记录.csv";

const char* const kMenuOpenLexorin = "打开 Lexorin";
const char* const kMenuSettings = "设置…";
const char* const kMenuHistory = "翻译记录…";
const char* const kMenuLog = "日志…";
const char* const kMenuQuit = "退出";
const char* const kLexorinMissing = "在网关所在的文件夹里找不到 Lexorin.exe。";

const char* const kTooltipToday = "今天已翻译 ";
const char* const kNotServing = "未在服务";

const char* const kPort = "端口 ";
// Starts with a space because it continues the kPort text; the doubled \r\n leaves an empty line
// between its two paragraphs.
const char* const kPortTaken =
    " 已被另一个程序占用，网关无法开始服务。\r\n\r\n"
    "多半是另一个窗口里正在运行 lexorin-service.exe。请先关闭它（在它的窗口里按 Ctrl+C），"
    "然后点“重试”；点“取消”退出网关。";
// Ends in \r\n so that the reason joined after it starts on its own line.
const char* const kStartFailed = "网关无法按设置启动，请打开“设置”改正：\r\n";
// Ends in \r\n for the same reason as kStartFailed.
const char* const kSettingsUnreadable = "设置文件无法读取，请打开“设置”重新保存：\r\n";

const char* const kAttentionKeyRefused = "翻译服务拒绝了密钥。请在“设置”里检查或更换密钥。";
const char* const kAttentionQuotaSpent = "翻译服务的额度已用完。请在服务商网站查看账户，或换一个服务。";
const char* const kAttentionUnreachable = "已有一分钟连不上翻译服务。请检查网络或“设置”里的地址。";

}  // namespace tray::texts
