# Our code builds without warnings. The builds the project's scripts make (and its CI runs)
# turn them into errors, so a new one fails there; a build of your own, perhaps with
# another compiler whose warnings differ, only shows them.
option(LEXORIN_WARNINGS_AS_ERRORS "Treat compiler warnings in the project's own code as errors" OFF)

function(lexorin_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4
      $<IF:$<BOOL:$<TARGET_PROPERTY:LEXORIN_CODE_PAGE_936>>,,/utf-8>
      $<$<BOOL:${LEXORIN_WARNINGS_AS_ERRORS}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror=return-type
      $<$<BOOL:${LEXORIN_WARNINGS_AS_ERRORS}>:-Werror>)
  endif()
endfunction()
