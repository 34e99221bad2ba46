#!/bin/sh
# Installs into a temporary prefix and runs the installed vncab, through its
# link in bin, from another folder: the program, the engine module and the
# libraries must all come from the one program folder.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
# The engine registers its type library in the registry store: a store of our own.
export VN_REGISTRY=$work/registry.db
cmake --install "$build" --prefix "$prefix" >/dev/null
folder=$prefix/lib/vncab
files="vncab Tessaro40.so libVNTools.so libVNPlatform.so libVNPlatformUI.so"
for file in $files; do
  test -f "$folder/$file" || { echo "missing: $folder/$file"; exit 1; }
  # The run path is the file's own folder, never the build tree.
  runpath=$(readelf -d "$folder/$file" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
  test "$runpath" = '$ORIGIN' || { echo "run path of $file: $runpath"; exit 1; }
done
test -L "$prefix/bin/vncab" || { echo "no link $prefix/bin/vncab"; exit 1; }
if ldd "$folder/vncab" | grep 'libVN' | grep -v "$folder/"; then
  echo "libraries from outside the program folder"; exit 1
fi

mkdir "$work/elsewhere"
cd "$work/elsewhere"
status=0
"$prefix/bin/vncab" 2>usage.txt || status=$?
test $status -eq 1 || { echo "usage exit code $status"; exit 1; }
grep -q "Command Line Cab File Editor" usage.txt || { cat usage.txt; exit 1; }
# A cabinet that does not exist: the engine, loaded from the program folder,
# refuses it with its own error number.
status=0
"$prefix/bin/vncab" missing.hdr -l -ilist.ini 2>error.txt || status=$?
test $status -eq 103 || { echo "missing cabinet exit code $status"; cat error.txt; exit 1; }
test ! -e list.ini || { echo "a listing was written after a failure"; exit 1; }
echo "installed vncab runs from $work/elsewhere"
