# Header-only libraries for the Windows build, taken from the build machine's packages.
# /usr/include itself must not reach the cross compiler (its C library headers are
# glibc's), so a folder of the build tree holds links to these libraries' folders only,
# and CMake's searches are rooted there as well.
set(LEXORIN_HOST_INCLUDE_DIR "/usr/include" CACHE PATH
    "where the build machine's boost, toml++ and nlohmann headers are")
set(host_headers_root ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers_root}/include)
foreach(library boost toml++ nlohmann)
  set(source ${LEXORIN_HOST_INCLUDE_DIR}/${library})
  if(NOT IS_DIRECTORY ${source})
    message(FATAL_ERROR "${source} is missing: the gateway's Windows build needs the "
                        "headers of libboost-dev, libtomlplusplus-dev and nlohmann-json3-dev "
                        "(scripts/install-deps.sh installs them)")
  endif()
  file(CREATE_LINK ${source} ${host_headers_root}/include/${library} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${host_headers_root}/include)
list(APPEND CMAKE_FIND_ROOT_PATH ${host_headers_root})
