#!/usr/bin/env bash
# Unpacks the package into a fresh folder and runs the round trip test from there.
#   package_test.sh <wine-run.sh> <package zip> <package_round_trip_test.exe>
set -euo pipefail
wine_run=$1 zip=$2 test_program=$3
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
(cd "$folder" && cmake -E tar xf "$zip")
name=$(basename "$zip" .zip)
for program in Lexorin.exe LexorinGateway.exe lexorin-service.exe; do
  [ -f "$folder/$name/$program" ] || { echo "the package holds no $name/$program"; ls -R "$folder"; exit 1; }
done
# The README's first instruction, in Chinese and in English, is the tray program's.
grep -q "^双击 LexorinGateway.exe，选择翻译服务，粘贴密钥，点“测试”，再点“保存”，然后打开 Lexorin。" "$folder/$name/README.txt" &&
  grep -q "^Double-click LexorinGateway.exe, choose a provider, paste the key, 测试 (test), 保存 (save)," "$folder/$name/README.txt" ||
  { echo "README.txt does not start with LexorinGateway.exe"; exit 1; }
# Wine's drive Z: is the root of the file system.
unpacked="Z:$(printf '%s' "$folder/$name" | tr / '\\')"
LEXORIN_PACKAGE_FOLDER=$unpacked "$wine_run" "$test_program"
