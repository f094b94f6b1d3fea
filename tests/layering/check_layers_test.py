#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tools/check_layers.py on a small tree: base <- mid <- top, plus a system library; and the
folder order the build declares.

    check_layers_test.py PATH_TO_check_layers.py [MODULE_GRAPH]

MODULE_GRAPH is the build's module_graph.txt; without it the checks of the game's own
folder order are skipped.
"""
import os
import sys
import tempfile
import unittest

# The checker is given by path (the first argument); it is imported from its own folder.
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv.pop(1))))
import check_layers  # noqa: E402

MODULE_GRAPH = sys.argv.pop(1) if len(sys.argv) > 1 else None

# The graph: mid links base (PUBLIC or PRIVATE, per case); top links mid PRIVATE; sys_lib is
# a system library only mid links; loose.h belongs to no module. The folders rank base <
# mid, side < top. Two links cross that order, which the folder rule refuses whatever the
# graph says: side links mid (beside it), and low, a module of files in base/, links top.
# tool/ has no rank and links top.
FILES = ['base/base.h', 'base/base.cpp', 'base/low.cpp', 'mid/mid.h', 'mid/mid.cpp',
         'side/side.cpp', 'top/top.h', 'top/top.cpp', 'tool/tool.cpp', 'loose/loose.h']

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
    # The folder order, where the links allow the include.
    ('base/low.cpp', '#include "top/top.h"', 'PUBLIC', True),      # a folder above
    ('base/low.cpp', '#include "base/base.h"', 'PUBLIC', False),   # its own folder
    ('side/side.cpp', '#include "mid/mid.h"', 'PUBLIC', True),     # a folder beside
    ('side/side.cpp', '#include "base/base.h"', 'PUBLIC', False),  # a folder below
    ('tool/tool.cpp', '#include "top/top.h"', 'PUBLIC', False),    # no rank: links decide
]


def manifest(root, mid_links_base):
    def files(prefix):
        return ';'.join(os.path.join(root, f) for f in FILES if f.startswith(prefix))
    base_iface = 'base' if mid_links_base == 'PUBLIC' else '$<LINK_ONLY:base>'
    return '\n'.join([
        f'base\t{files("base/base")}\t\t',
        f'low\t{files("base/low")}\ttop;base\t',
        f'mid\t{files("mid/")}\tbase;::@(0x1234);sys_lib;::@\t{base_iface};$<LINK_ONLY:sys_lib>',
        f'side\t{files("side/")}\tmid;base\t',
        f'top\t{files("top/")}\tmid\t$<LINK_ONLY:mid>',
        f'tool\t{files("tool/")}\ttop\t',
        'sys_lib\t\t\t',
        'header\tsys_lib/\tsys_lib',
        'layer\t0\tbase',
        'layer\t1\tmid',
        'layer\t1\tside',
        'layer\t2\ttop',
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


# The game's folders as the build ranks them: (including folder, included folder, allowed).
GAME_CASES = [
    ('shell', 'engine', True),
    ('engine', 'shell', False),
    ('shell', 'app', False),       # the shell knows no screen, nor the screen map
    ('shell', 'spa', False),
    ('widgets', 'shell', True),
    ('widgets', 'settings', False),
    ('settings', 'widgets', False),
    ('spa', 'settings', True),
    ('makeup', 'widgets', True),
    ('spa', 'makeup', False),      # an activity never includes another
    ('dressup', 'makeup', False),
    ('menus', 'spa', False),
    ('app', 'spa', True),          # the screen map knows every screen
    ('app', 'menus', True),
    ('app', 'hosts', False),
    ('hosts', 'app', True),
    ('hosts', 'engine', True),
    ('tests', 'app', True),        # tests and benchmarks may include anything
    ('bench', 'spa', True),
]


@unittest.skipUnless(MODULE_GRAPH, 'no module graph given')
class GameFolderOrderTest(unittest.TestCase):
    def test_game_folders(self):
        _, _, ranks = check_layers.read_manifest(MODULE_GRAPH)
        for source, target, allowed in GAME_CASES:
            with self.subTest(source=source, target=target):
                problem = check_layers.folder_problem(ranks, source, target)
                self.assertEqual(problem is None, allowed, problem)


if __name__ == '__main__':
    unittest.main()
