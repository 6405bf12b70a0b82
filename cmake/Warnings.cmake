function(lexorin_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4
      $<IF:$<BOOL:$<TARGET_PROPERTY:LEXORIN_CODE_PAGE_936>>,,/utf-8>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror=return-type)
  endif()
endfunction()
