# Windows targets: ANSI Win32 API, a static runtime so the binaries need nothing but
# system DLLs, and a check of that after every link.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
if(MINGW)
  add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
  set(LEXORIN_OBJDUMP ${MINGW_PREFIX}-objdump)
endif()

# The program's Chinese texts are written in UTF-8 and compiled to code page 936 bytes, the
# ANSI code page its window functions take; src/text/code_page_936.h stops the build
# where a compiler ignores these options. (With MSVC they replace /utf-8, see Warnings.cmake.)
function(lexorin_code_page_936 target)
  if(MSVC)
    set_property(TARGET ${target} PROPERTY LEXORIN_CODE_PAGE_936 ON)
    target_compile_options(${target} PRIVATE /source-charset:utf-8 /execution-charset:.936)
  else()
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
  endif()
endfunction()

# Fails the build when a binary imports a DLL that a clean Windows does not have.
function(lexorin_check_imports target)
  if(NOT LEXORIN_OBJDUMP)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${LEXORIN_OBJDUMP} -DBINARY=$<TARGET_FILE:${target}>
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckImports.cmake
    VERBATIM)
endfunction()
