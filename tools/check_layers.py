#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks every #include of the modules against the module graph that CMake declares.

The build writes a manifest (cmake/TidepoolModules.cmake, tidepool_layering_check) with
one line per target:

    name <TAB> files <TAB> link libraries <TAB> interface link libraries

(lists separated by ';'), lines "header <TAB> prefix <TAB> target" naming the library
target that a system header belongs to, and lines "layer <TAB> rank <TAB> folder" ranking
the top-level folders from the bottom up (TIDEPOOL_FOLDER_LAYERS). A source file of a
module may include its own files, the files of the modules it links and whatever those
pass on publicly (the same rule CMake follows for include paths); a header may include
only its own module's files and what the module passes on publicly, since every includer
of the header sees them too. A system header that belongs to a declared library needs that
library the same way. Whatever the links say, a file in a ranked folder includes nothing
from a folder of a higher rank, nor from another folder of its own rank; files of folders
without a rank may include what they link.

    check_layers.py SOURCE_ROOT MANIFEST [STAMP]

prints every violation and exits 1 if there is one; writes STAMP when all is well.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
HEADER_SUFFIXES = ('.h', '.hpp', '.hh', '.inl')


def clean(items):
    """Library names of a raw CMake link list: the markers CMake adds for links made in
    another folder go; $<LINK_ONLY:x> stays marked as link-only."""
    out = []
    for item in items.split(';'):
        item = item.strip()
        if not item or item.startswith('::@'):
            continue
        item = re.sub(r'::@\(.*?\)$', '', item)
        out.append(item)
    return out


def read_manifest(path):
    """The targets, the system headers and the folder ranks of a manifest."""
    targets, headers, ranks = {}, [], {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line:
                continue
            fields = line.split('\t')
            if fields[0] == 'header':
                headers.append((fields[1], fields[2]))
                continue
            if fields[0] == 'layer':
                ranks[fields[2]] = int(fields[1])
                continue
            name, files, links, iface = (fields + ['', '', ''])[:4]
            targets[name] = {
                'files': [os.path.normpath(p) for p in files.split(';') if p],
                'links': clean(links),
                'iface': clean(iface),
            }
    return targets, headers, ranks


def folder_order(ranks):
    """The ranked folders from the bottom up, those of one rank side by side:
    'engine < shell < widgets, settings < ...'."""
    by_rank = {}
    for folder, rank in ranks.items():
        by_rank.setdefault(rank, []).append(folder)
    return ' < '.join(', '.join(by_rank[r]) for r in sorted(by_rank))


def folder_problem(ranks, from_folder, to_folder):
    """Why a file in from_folder may not include one in to_folder, or None."""
    if from_folder == to_folder or from_folder not in ranks or to_folder not in ranks:
        return None
    if ranks[to_folder] > ranks[from_folder]:
        return f'{to_folder}/ is above {from_folder}/'
    if ranks[to_folder] == ranks[from_folder]:
        return f'{to_folder}/ stands beside {from_folder}/'
    return None


class Graph:
    def __init__(self, targets):
        self.targets = targets
        self._public = {}

    def public(self, name):
        """What a target passes on to whoever links it: itself and, recursively, its
        interface link libraries (a static library's private ones are link-only)."""
        if name in self._public:
            return self._public[name]
        self._public[name] = {name}  # a cycle ends here
        seen = {name}
        for dep in self.targets.get(name, {}).get('iface', []):
            if dep.startswith('$<LINK_ONLY:'):
                continue
            seen |= self.public(dep)
        self._public[name] = seen
        return seen

    def visible_to_sources(self, name):
        seen = {name}
        for dep in self.targets[name]['links']:
            if dep.startswith('$<LINK_ONLY:'):
                dep = dep[len('$<LINK_ONLY:'):-1]
            seen |= self.public(dep)
        return seen

    def visible_to_headers(self, name):
        return self.public(name)


def resolve(root, including, spelled):
    """The repository file an include names, or None for a system header."""
    for base in (os.path.dirname(including), root):
        candidate = os.path.normpath(os.path.join(base, spelled))
        if os.path.isfile(candidate) and candidate.startswith(root + os.sep):
            return candidate
    return None


def top_folder(root, path):
    return os.path.relpath(path, root).split(os.sep)[0]


def check(root, targets, headers, ranks=None):
    ranks = ranks or {}
    root = os.path.normpath(os.path.abspath(root))
    graph = Graph(targets)
    owners = {}
    for name, t in targets.items():
        for path in t['files']:
            owners.setdefault(path, set()).add(name)
    problems = []
    for name in sorted(targets):
        for path in targets[name]['files']:
            if not os.path.isfile(path):
                continue
            is_header = path.endswith(HEADER_SUFFIXES)
            visible = graph.visible_to_headers(name) if is_header else graph.visible_to_sources(name)
            where = os.path.relpath(path, root)
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    spelled = m.group(2)
                    found = resolve(root, path, spelled)
                    if found:
                        why = folder_problem(ranks, top_folder(root, path), top_folder(root, found))
                        if why:
                            problems.append(f'{where}:{number}: includes {spelled}, but {why} '
                                            f'(folders from the bottom up: {folder_order(ranks)})')
                            continue
                        held_by = owners.get(found)
                        if not held_by:
                            problems.append(f'{where}:{number}: includes {spelled}, which belongs '
                                            f'to no module (add it to its module\'s files)')
                        elif not held_by & visible:
                            owner = '/'.join(sorted(held_by))
                            if is_header:
                                problems.append(f'{where}:{number}: a header of {name} includes '
                                                f'{spelled} of {owner}, which {name} does not '
                                                f'pass on (link it PUBLIC)')
                            else:
                                problems.append(f'{where}:{number}: {name} includes {spelled} of '
                                                f'{owner}, which {name} does not link')
                        continue
                    for prefix, library in headers:
                        if spelled == prefix or (prefix[-1] in '/_' and spelled.startswith(prefix)):
                            if library not in visible:
                                problems.append(f'{where}:{number}: {name} includes <{spelled}> '
                                                f'of {library}, which {name} does not link')
                            break
    return problems


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, manifest = argv[1], argv[2]
    targets, headers, ranks = read_manifest(manifest)
    problems = check(root, targets, headers, ranks)
    for p in problems:
        print(f'layering: {p}', file=sys.stderr)
    if problems:
        print(f'layering: {len(problems)} include(s) cross the module graph', file=sys.stderr)
        return 1
    if len(argv) == 4:
        with open(argv[3], 'w', encoding='utf-8') as f:
            f.write('ok\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
