#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tools/check_layers.py on a small tree: base <- mid <- top, plus a system library.

    check_layers_test.py PATH_TO_check_layers.py
"""
import os
import sys
import tempfile
import unittest

# The checker is given by path (the first argument); it is imported from its own folder.
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv.pop(1))))
import check_layers  # noqa: E402

# The graph: mid links base (PUBLIC or PRIVATE, per case); top links mid PRIVATE; sys_lib is
# a system library only mid links; loose.h belongs to no module.
FILES = ['base/base.h', 'base/base.cpp', 'mid/mid.h', 'mid/mid.cpp', 'top/top.h', 'top/top.cpp',
         'loose/loose.h']

# (file that gets the include, the include line, how mid links base, a problem expected)
CASES = [
    ('mid/mid.cpp', '#include "base/base.h"', 'PRIVATE', False),
    ('mid/mid.h', '#include "base/base.h"', 'PRIVATE', True),   # a header needs PUBLIC
    ('mid/mid.h', '#include "base/base.h"', 'PUBLIC', False),
    ('top/top.cpp', '#include "mid/mid.h"', 'PRIVATE', False),
    ('top/top.cpp', '#include "base/base.h"', 'PRIVATE', True),  # not passed on
    ('top/top.cpp', '#include "base/base.h"', 'PUBLIC', False),  # passed on through mid
    ('base/base.cpp', '#include "mid/mid.h"', 'PUBLIC', True),   # upwards
    ('base/base.h', '#  include "top/top.h"', 'PUBLIC', True),
    ('base/base.cpp', '#include "../top/top.h"', 'PUBLIC', True),  # spelled relative
    ('base/base.cpp', '#include "base.h"', 'PUBLIC', False),       # its own, beside it
    ('top/top.cpp', '#include "loose/loose.h"', 'PUBLIC', True),   # in no module
    ('mid/mid.cpp', '#include <sys_lib/api.h>', 'PUBLIC', False),
    ('top/top.cpp', '#include <sys_lib/api.h>', 'PUBLIC', True),   # mid links it PRIVATE
    ('base/base.cpp', '#include <vector>', 'PUBLIC', False),
    ('base/base.cpp', '// #include "top/top.h"', 'PUBLIC', False),  # a comment
]


def manifest(root, mid_links_base):
    def files(module):
        return ';'.join(os.path.join(root, f) for f in FILES if f.startswith(module + '/'))
    base_iface = 'base' if mid_links_base == 'PUBLIC' else '$<LINK_ONLY:base>'
    return '\n'.join([
        f'base\t{files("base")}\t\t',
        f'mid\t{files("mid")}\tbase;::@(0x1234);sys_lib;::@\t{base_iface};$<LINK_ONLY:sys_lib>',
        f'top\t{files("top")}\tmid\t$<LINK_ONLY:mid>',
        'sys_lib\t\t\t',
        'header\tsys_lib/\tsys_lib',
    ]) + '\n'


class CheckLayersTest(unittest.TestCase):
    def run_case(self, path, line, mid_links_base):
        with tempfile.TemporaryDirectory() as root:
            for f in FILES:
                os.makedirs(os.path.join(root, os.path.dirname(f)), exist_ok=True)
                with open(os.path.join(root, f), 'w') as out:
                    out.write('#pragma once\n' if f.endswith('.h') else '')
            with open(os.path.join(root, path), 'a') as out:
                out.write(line + '\n')
            graph = os.path.join(root, 'graph.txt')
            with open(graph, 'w') as out:
                out.write(manifest(root, mid_links_base))
            stamp = os.path.join(root, 'stamp')
            code = check_layers.main(['check', root, graph, stamp])
            return code, os.path.exists(stamp)

    def test_cases(self):
        for path, line, mid_links_base, expect_problem in CASES:
            with self.subTest(path=path, line=line, mid_links_base=mid_links_base):
                code, stamped = self.run_case(path, line, mid_links_base)
                self.assertEqual(code, 1 if expect_problem else 0)
                self.assertEqual(stamped, not expect_problem)


if __name__ == '__main__':
    unittest.main()
