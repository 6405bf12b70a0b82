#!/usr/bin/env bash
# Unpacks the package into a fresh folder and runs the round trip test from there.
#   package_test.sh <wine-run.sh> <package zip> <package_round_trip_test.exe>
set -euo pipefail
wine_run=$1 zip=$2 test_program=$3
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
(cd "$folder" && cmake -E tar xf "$zip")
name=$(basename "$zip" .zip)
[ -f "$folder/$name/Lexorin.exe" ] && [ -f "$folder/$name/lexorin-service.exe" ] ||
  { echo "the package holds no $name/Lexorin.exe and lexorin-service.exe"; ls -R "$folder"; exit 1; }
# Wine's drive Z: is the root of the file system.
unpacked="Z:$(printf '%s' "$folder/$name" | tr / '\\')"
LEXORIN_PACKAGE_FOLDER=$unpacked "$wine_run" "$test_program"
