# SQLite for the Windows builds, compiled into the binaries from Debian's own source
# package (scripts/install-deps.sh fetches it with apt-get source, as GoogleTest's source
# comes from Debian's googletest package). The package holds SQLite's source tree, not the
# single-file form: the build unpacks it with Debian's patches and has SQLite's own
# makefile write sqlite3.c and sqlite3.h (which needs tclsh), once per build tree.
set(LEXORIN_SQLITE_SOURCE "/usr/local/src/lexorin/sqlite3" CACHE PATH
    "folder holding Debian's sqlite3 source package (its .dsc and tarballs)")
file(GLOB sqlite_dsc "${LEXORIN_SQLITE_SOURCE}/sqlite3_*.dsc")
if(NOT sqlite_dsc)
  message(FATAL_ERROR "no sqlite3_*.dsc in ${LEXORIN_SQLITE_SOURCE}: the Windows builds compile "
                      "Debian's SQLite source package (scripts/install-deps.sh fetches it)")
endif()
list(GET sqlite_dsc 0 sqlite_dsc)

set(sqlite_out ${CMAKE_BINARY_DIR}/sqlite3)
add_custom_command(
  OUTPUT ${sqlite_out}/sqlite3.c ${sqlite_out}/sqlite3.h
  COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/make-sqlite-amalgamation.sh ${sqlite_dsc} ${sqlite_out}
  DEPENDS ${sqlite_dsc} ${PROJECT_SOURCE_DIR}/cmake/make-sqlite-amalgamation.sh
  COMMENT "Making sqlite3.c from Debian's sqlite3 source package"
  VERBATIM)

add_library(lexorin_sqlite3 STATIC ${sqlite_out}/sqlite3.c)
target_include_directories(lexorin_sqlite3 SYSTEM PUBLIC ${sqlite_out})
# Small: optimised for size, without what the gateway never uses (SQLite's recommended
# options, all safe for the single-file form). Thread-safe, as the gateway's threads share
# one connection behind a lock and the store is opened from several programs.
target_compile_options(lexorin_sqlite3 PRIVATE -Os -w)
target_compile_definitions(lexorin_sqlite3 PRIVATE
  SQLITE_THREADSAFE=1
  SQLITE_DQS=0
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_MAX_EXPR_DEPTH=0
  SQLITE_OMIT_DECLTYPE
  SQLITE_OMIT_DEPRECATED
  SQLITE_OMIT_PROGRESS_CALLBACK
  SQLITE_OMIT_SHARED_CACHE
  SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_OMIT_JSON
  SQLITE_WIN32_NO_ANSI)
