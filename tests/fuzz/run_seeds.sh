#!/bin/sh
# Writes a harness's seeds afresh and runs the harness once over each of them.
set -eu
seeds=$1 harness=$2 folder=$3
rm -rf "$folder"
"$seeds" "$folder"
exec "$harness" "$folder"/*
