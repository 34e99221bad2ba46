#!/bin/sh
# The committed engine reference is what the built engine's type library says:
# both are printed by typelib_print from the same module.
set -eu
built=$1
committed=$2
if ! diff -u "$committed" "$built"; then
  echo "docs/engine-reference.md is not what the engine's type library says; after a build, regenerate it:"
  echo "  cp $built $committed"
  exit 1
fi
