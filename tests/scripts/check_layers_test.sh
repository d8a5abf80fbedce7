#!/usr/bin/env bash
# scripts/check-layers on small trees, one case each: a tree that keeps the
# rules passes; each broken rule fails (exit 1) naming the file, the line and
# the rule.
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"

# A tree of a few layers that keeps the rules, plus `file` holding `line` as its
# second line; the script's exit must be `status` and its output hold `text`.
check_case() {
  local name=$1 file=$2 line=$3 status=$4 text=$5
  local tree="$work/$name"
  mkdir -p "$tree/platform/rtl" "$tree/erpdb" "$tree/framework" "$tree/host"
  echo '#pragma once' >"$tree/platform/rtl/Base.h"
  echo '#pragma once' >"$tree/erpdb/Schema.h"
  echo '#pragma once' >"$tree/host/Library.h"
  echo '#pragma once' >"$tree/framework/Form.h"
  printf '#include "framework/Form.h"\n#include "platform/rtl/Base.h"\n#include <QString>\n' >"$tree/framework/Form.cpp"
  if [ -n "$file" ]; then
    mkdir -p "$tree/$(dirname "$file")"
    printf '// one include\n%s\n' "$line" >"$tree/$file"
  fi
  expect "$name" "$status" "$text" "$script" "$tree"
}

check_case keeps_the_rules "" "" 0 ""
check_case framework_uses_the_top framework/Login.cpp '#include "host/Library.h"' 1 \
  'framework/Login.cpp:2: "host/Library.h" is in host/: framework/ may include only its own files and platform/, datamodule/'
check_case console_uses_erpdb console/main.cpp '#include "erpdb/Schema.h"' 0 ""
check_case platform_uses_erpdb platform/rtl/Uses.cpp '#include "erpdb/Schema.h"' 1 'platform/rtl/Uses.cpp:2: "erpdb/Schema.h" is in erpdb/'
check_case tree_file_in_angle_brackets framework/Grid.cpp '#include <platform/rtl/Base.h>' 1 \
  'framework/Grid.cpp:2: <platform/rtl/Base.h> is a file of the tree'
check_case folder_without_a_layer tools/Tool.cpp '#include "platform/rtl/Base.h"' 1 'the folder tools/ has no layer'

# The links of a build folder: a build.ninja whose framework library is linked
# alone, whole, with `flags` against `libraries`.
check_links() {
  local name=$1 flags=$2 libraries=$3 status=$4 text=$5
  local build="$work/build-$name"
  mkdir -p "$build"
  {
    echo 'build lib/libquorvane_framework.a: CXX_STATIC_LIBRARY_LINKER__quorvane_framework_Release a.o'
    if [ -n "$libraries" ]; then
      echo 'build layer-links/libquorvane_framework_links.so: CXX_SHARED_LIBRARY_LINKER__quorvane_framework_links_Release l.o'
      echo "  LINK_FLAGS = -fuse-ld=mold $flags"
      echo "  LINK_LIBRARIES = -Xlinker --push-state -Xlinker --whole-archive  lib/libquorvane_framework.a  -Xlinker --pop-state  $libraries"
    fi
  } >"$build/build.ninja"
  expect "links_$name" "$status" "$text" "$script" --build "$build"
}

below='lib/libquorvane_datamodule.a  bin/libquorvane_platform.so  /usr/lib/libQt6Core.so.6'
check_links keep_the_rules -Wl,-z,defs "$below" 0 ""
check_links reach_up -Wl,-z,defs "lib/libquorvane_reception.a  $below" 1 \
  'layer-links/libquorvane_framework_links.so: links quorvane_reception: framework/ may include only'
check_links leave_symbols_open "" "$below" 1 'links without -z defs or --no-undefined'
check_links unchecked "" "" 1 'framework/: its library has no link check'

[ "$failures" -eq 0 ]
