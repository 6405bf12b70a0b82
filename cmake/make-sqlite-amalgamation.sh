#!/bin/sh
# make-sqlite-amalgamation.sh DSC OUT: unpacks Debian's sqlite3 source package (with its
# patches) and writes sqlite3.c and sqlite3.h into OUT with SQLite's own makefile. The
# generators it builds run on this machine: the host's compiler, never the cross one.
set -eu
dsc=$1
out=$2
work=$out/work
rm -rf "$work"
mkdir -p "$work"
dpkg-source --no-check -x "$dsc" "$work/source" >/dev/null
mkdir -p "$work/build"
cd "$work/build"
env -u CFLAGS -u CPPFLAGS -u LDFLAGS CC=cc ../source/configure --disable-tcl >/dev/null
env -u CFLAGS -u CPPFLAGS -u LDFLAGS make -s sqlite3.c >/dev/null
cp sqlite3.c sqlite3.h "$out/"
rm -rf "$work"
