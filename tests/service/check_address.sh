#!/usr/bin/env sh
# Fails unless every program named holds the text WANTED and not the text
# UNWANTED: the product's programs must keep their configured address and
# read no port at run time, and the service tests' ones must reach only the
# stand-in.
#
#   check_address.sh WANTED UNWANTED PROGRAM...
set -eu
wanted="$1"
unwanted="$2"
shift 2
status=0
for program in "$@"; do
  if ! grep -qF -- "$wanted" "$program"; then
    echo "check_address: $program lacks $wanted" >&2
    status=1
  fi
  if grep -qF -- "$unwanted" "$program"; then
    echo "check_address: $program holds $unwanted" >&2
    status=1
  fi
done
exit "$status"
