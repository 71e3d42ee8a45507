#!/usr/bin/env python3
"""Reads a command-line program's help, command by command, and writes what is made from it:

  help-tree.py PROGRAM --man-commands FILE       a help2man include file with a COMMANDS
                                                 section: every subcommand's own --help
  help-tree.py PROGRAM --bash-completion FILE    a bash completion for the program: its
                                                 subcommands and, per command, its options

The help is CLI11's ("Usage:", "Positionals:", "Options:", "Subcommands:" blocks, two-space
indented rows), asked of the program itself at build time, so neither can drift from the program.
Files are written whole (a temporary file, then renamed).
"""
import os
import re
import subprocess
import sys


def ask_help(program, path):
    r = subprocess.run([program, *path, "--help"], capture_output=True, text=True,
                       env=dict(os.environ, COLUMNS="200"))
    if r.returncode != 0:
        sys.exit(f"help-tree: '{' '.join([program, *path])} --help' exited {r.returncode}: {r.stderr.strip()}")
    return r.stdout


def parse(text):
    """The blocks of one help text: description, usage, rows of each block, footer."""
    out = {"description": [], "usage": "", "Positionals": [], "Options": [], "Subcommands": [], "footer": []}
    block = "description"
    for line in text.splitlines():
        if line.startswith("Usage: "):
            out["usage"] = line[len("Usage: "):].strip()
            block = "after-usage"
            continue
        m = re.fullmatch(r"(Positionals|Options|Subcommands):", line)
        if m:
            block = m.group(1)
            continue
        if block in ("Positionals", "Options", "Subcommands"):
            if line.startswith("  ") and line.strip():
                parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
                if line.startswith("   ") and out[block]:
                    # A description continued (or set below a long left column).
                    left, desc = out[block][-1]
                    out[block][-1] = (left, (desc + " " + line.strip()).strip())
                else:
                    out[block].append((parts[0], parts[1] if len(parts) > 1 else ""))
                continue
            if not line.strip():
                continue
            block = "footer"
        if block == "description" and line.strip():
            out["description"].append(line.strip())
        elif block in ("footer", "after-usage") and line.strip():
            block = "footer"
            out["footer"].append(line.strip())
    return out


def walk(program):
    """(path, parsed help) for the program and every subcommand below it, depth first."""
    found = []

    def visit(path):
        h = parse(ask_help(program, path))
        found.append((path, h))
        for left, _ in h["Subcommands"]:
            visit(path + [left.split()[0]])

    visit([])
    return found


def option_names(left):
    names = left.split()[0].split(",")
    # A type or a default after the names ("TEXT", "INT=3", "FLOAT x 4", "TEXT ...") means the
    # option takes a value; a flag has none (or only "Excludes:", "Needs:").
    rest = left.split()[1:]
    takes_value = bool(rest) and re.match(r"[A-Z]+", rest[0]) is not None and rest[0] not in ("REQUIRED",) \
        and not rest[0].endswith(":")
    return [n for n in names if n.startswith("-")], takes_value


def roff(text):
    text = text.replace("\\", "\\\\").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def write_whole(file, text):
    tmp = file + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, file)


def man_commands(tree):
    lines = ["[COMMANDS]", "Every command has \\fB\\-\\-help\\fR; these are their texts."]
    for path, h in tree[1:]:
        lines.append(".TP")
        lines.append(f"\\fB{roff(h['usage'])}\\fR")
        lines.extend(roff(d) for d in h["description"])
        for block in ("Positionals", "Options"):
            rows = [r for r in h[block] if not r[0].startswith("-h,--help")]
            for left, desc in rows:
                lines.append(".br")
                lines.append(f"\\fB{roff(left)}\\fR: {roff(desc)}")
        for f in h["footer"]:
            lines.append(".br")
            lines.append(roff(f))
    return "\n".join(lines) + "\n"


def bash_completion(program, tree):
    name = os.path.basename(program)
    func = "_" + re.sub(r"[^A-Za-z0-9_]", "_", name)
    subs, opts, valued = [], [], []
    for path, h in tree:
        key = " ".join([name] + path)  # bash has no empty keys: the program names the top
        subs.append((key, " ".join(left.split()[0] for left, _ in h["Subcommands"])))
        names, with_value = [], []
        for left, _ in h["Options"]:
            n, v = option_names(left)
            names += n
            if v:
                with_value += n
        opts.append((key, " ".join(names)))
        valued.append((key, " ".join(with_value)))

    def table(var, rows):
        body = "\n".join(f'        ["{k}"]="{v}"' for k, v in rows)
        return f"    local -A {var}=(\n{body}\n    )"

    return f"""# bash completion for {name}: its subcommands and each command's options.
# Made from the program's own --help at build time (packaging/help-tree.py); do not edit.
{func}() {{
    local cur prev words cword
    _init_completion || return
{table("subs", subs)}
{table("opts", opts)}
{table("valued", valued)}
    local path={name} i w skip=0
    for ((i = 1; i < cword; i++)); do
        w=${{words[i]}}
        if ((skip)); then
            skip=0
        elif [[ " ${{valued[$path]}} " == *" $w "* ]]; then
            skip=1
        elif [[ $w != -* && " ${{subs[$path]}} " == *" $w "* ]]; then
            path="$path $w"
        fi
    done
    if ((skip)); then
        _filedir
        return
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${{opts[$path]}}" -- "$cur")
    elif [[ -n ${{subs[$path]}} ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${{subs[$path]}}" -- "$cur")
    else
        _filedir
    fi
}} &&
    complete -F {func} {name}
"""


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ("--man-commands", "--bash-completion"):
        sys.exit(__doc__)
    program, mode, out = sys.argv[1:]
    tree = walk(program)
    write_whole(out, man_commands(tree) if mode == "--man-commands" else bash_completion(program, tree))


if __name__ == "__main__":
    main()
