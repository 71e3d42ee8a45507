"""Whole-file writing for the content scripts (make-art, make-sounds, make-levels), by the rules
of the game's own writer (engine/core/Files.cpp, WriteFileAtomically):

- the new bytes go to a temporary file of its own in the target's folder, which is synced,
  renamed over the target, and the folder synced; on any failure the old file stays and no
  temporary is left;
- only a regular file, or a link to one (written through), is replaced: a device, FIFO, socket
  or folder at the name, or a link to one or to nothing, is an error and stays as it is;
- temporary names are the game's (".<name>.<pid>-<serial>.tmp", shortened with a hash of the
  whole name where that would not fit the folder's limit), and the temporaries a killed writer
  left, the game's or a script's, are removed at the next write of that file.
"""

import errno
import itertools
import os
import stat
import threading

_WRITER_PART = 1 + 1 + 10 + 1 + 10 + 4  # "." before the name, ".<pid>-<serial>.tmp" after it
_HASH_PART = 1 + 16  # "~" and the whole name's hash, for a shortened name
_serials = itertools.count()
_in_flight = set()
_in_flight_lock = threading.Lock()


def _name_max(folder):
    try:
        return os.pathconf(folder, "PC_NAME_MAX")
    except (OSError, ValueError):
        return 255


def _name_hash(name):
    h = 0xCBF29CE484222325  # FNV-1a, 64 bits, over the name's bytes
    for b in name:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def _stem(name, name_max):
    if len(name) + _WRITER_PART <= name_max:
        return b"." + name
    keep = min(max(name_max - _WRITER_PART - _HASH_PART, 0), len(name))
    while keep > 0 and keep < len(name) and (name[keep] & 0xC0) == 0x80:
        keep -= 1  # never half a UTF-8 character
    return b"." + name[:keep] + b"~%016x" % _name_hash(name)


def _kind(mode):
    if stat.S_ISDIR(mode):
        return "a folder"
    if stat.S_ISFIFO(mode):
        return "a FIFO"
    if stat.S_ISCHR(mode) or stat.S_ISBLK(mode):
        return "a device"
    if stat.S_ISSOCK(mode):
        return "a socket"
    return "not a regular file"


def _writer_gone(pid, serial):
    if pid == os.getpid():
        with _in_flight_lock:
            return serial not in _in_flight
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    except (OSError, OverflowError):
        return False
    return False


def _remove_leftovers(folder, stem):
    prefix = stem + b"."
    try:
        names = os.listdir(os.fsencode(folder))
    except OSError:
        return
    for entry in names:
        if not (entry.startswith(prefix) and entry.endswith(b".tmp")):
            continue
        pid, dash, serial = entry[len(prefix):-4].partition(b"-")
        if not (dash and pid.isdigit() and serial.isdigit()) or not _writer_gone(int(pid), int(serial)):
            continue
        full = os.path.join(os.fsencode(folder), entry)
        try:
            if stat.S_ISREG(os.lstat(full).st_mode):
                os.unlink(full)
        except OSError:
            pass


def _sync_folder(folder):
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        os.fsync(fd)
    except OSError as e:
        if e.errno != errno.EINVAL:
            raise
    finally:
        os.close(fd)


def write_atomically(path, fill):
    """Replaces `path` whole: `fill(temporary)` writes the new file at the temporary's path
    (by name, as PIL, wave or an encoder do); then it takes the place of `path`. Raises OSError
    naming the file, with `path` as it was, when anything fails."""
    path = os.fspath(path)
    target, old = path, None
    try:
        old = os.lstat(path)
    except FileNotFoundError:
        pass
    if old is not None:
        if stat.S_ISLNK(old.st_mode):
            try:
                old = os.stat(path)
            except OSError as e:
                why = "a link to nothing" if e.errno == errno.ENOENT else "a link that cannot be followed"
                raise OSError(e.errno, f"{path}: is {why}; nothing written") from None
            if not stat.S_ISREG(old.st_mode):
                raise OSError(errno.EINVAL, f"{path}: is a link to {_kind(old.st_mode)}; nothing written")
            target = os.path.realpath(path)
        elif not stat.S_ISREG(old.st_mode):
            raise OSError(errno.EINVAL, f"{path}: is {_kind(old.st_mode)}, not a regular file; nothing written")
    folder = os.path.dirname(target) or "."
    os.makedirs(folder, exist_ok=True)
    name, name_max = os.fsencode(os.path.basename(target)), _name_max(folder)
    if len(name) > name_max:
        raise OSError(errno.ENAMETOOLONG, f"{path}: the name is longer than its folder allows; nothing written")
    stem = _stem(name, name_max)
    _remove_leftovers(folder, stem)
    while True:
        serial = next(_serials)
        with _in_flight_lock:
            _in_flight.add(serial)
        tmp = os.path.join(folder, os.fsdecode(stem + b".%d-%d.tmp" % (os.getpid(), serial)))
        try:
            os.close(os.open(tmp, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o666))
            break
        except FileExistsError:
            with _in_flight_lock:
                _in_flight.discard(serial)
    try:
        fill(tmp)
        if old is not None:
            os.chmod(tmp, stat.S_IMODE(old.st_mode))  # a replaced file keeps its permissions
        fd = os.open(tmp, os.O_RDONLY)
        try:
            os.fsync(fd)
        finally:
            os.close(fd)
        os.replace(tmp, target)
    except BaseException:
        try:
            os.unlink(tmp)
        except OSError:
            pass
        raise
    finally:
        with _in_flight_lock:
            _in_flight.discard(serial)
    _sync_folder(folder)


def write_text(path, text, newline=None):
    def fill(tmp):
        with open(tmp, "w", encoding="utf-8", newline=newline) as f:
            f.write(text)
    write_atomically(path, fill)
