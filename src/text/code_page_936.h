#pragma once
// Included by every file that holds Chinese texts. They are written in UTF-8 and the
// compiler writes them into the program as code page 936 bytes (lexorin_code_page_936 in
// cmake/Windows.cmake). A compiler that ignored those options would put UTF-8 bytes into
// the program's texts; it stops here instead.
static_assert(sizeof("中") == 3 && "中"[0] == '\xD6' && "中"[1] == '\xD0',
              "Chinese texts must be compiled to code page 936");
