#!/usr/bin/python3
"""Helpers of the local message server (called by server/message-server).

  http DIR [PORT]     bind 127.0.0.1:PORT (a free port where PORT is not given or taken),
                      write DIR/http.port and DIR/lighttpd.conf, then become lighttpd,
                      handing it the bound socket (socket activation), so the port is
                      never free between choosing and using it
  ftp DIR [PORT]      run the FTP server of DIR (pyftpdlib) on 127.0.0.1:PORT (a free port
                      where PORT is not given or taken); the port goes to DIR/ftp.port once
                      it is bound
  ports DIR FILE      print the HTTP and FTP port the servers of DIR had ("0" where none is
                      known): from DIR/server.ini, else DIR/http.port and DIR/ftp.port,
                      else the [Server] group of the settings file FILE when it names this
                      host
  free-port           print a port of 127.0.0.1 that is free now and lies outside the range
                      the system hands out to outgoing connections (see outside_ports)
  wait DIR SECONDS    wait until lighttpd answers a GET and the FTP server sends its greeting
  settings FILE [GROUP]
                      put the group GROUP ([Server] when not given) read from stdin
                      (key=value lines) into the QSettings ini file FILE, keeping the
                      bytes of every other group as they are (whatever their encoding);
                      FILE is written with mode 0600, through a symbolic link to its
                      target, and a settings folder made here is made 0700; exit 1 with
                      the reason on stderr where FILE cannot be read or written, or is no
                      regular file (a folder, a FIFO, a socket, a device: never opened)
  folders DIR         lay out below DIR/root/html the folders of the programs, of the
                      category directory (addresses/categories.txt, below /z/) and of every
                      address the programs name by default or as built-in
                      (addresses/defaults.txt)
  add DIR PROGRAM ADDRESS
                      make the folder of ADDRESS below the folder of PROGRAM (talvek,
                      contact-nr or contact-ot); an address that no program would send to
                      is refused (exit 2) and nothing is made
"""

import os
import random
import re
import socket
import stat
import sys
import time
import unicodedata
import urllib.error
import urllib.request


def write_atomic(path, text, mode=0o644):
    """Writes text to path under a temporary name first, then renames it over path. The
    new file has exactly mode: a leftover temporary file (or a link in its place) is
    removed, never written through."""
    tmp = path + ".tmp"
    data = text if isinstance(text, bytes) else text.encode("utf-8")
    try:
        os.unlink(tmp)
    except FileNotFoundError:
        pass
    fd = os.open(tmp, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, mode)
    try:
        os.fchmod(fd, mode)
        with os.fdopen(fd, "wb") as f:
            fd = -1
            f.write(data)
    finally:
        if fd >= 0:
            os.close(fd)
    os.replace(tmp, path)


# What pyftpdlib's permission letters let change: append, delete, rename, make folders,
# store, modes, times.
WRITES = "adfmwMT"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read().strip()


def lighttpd_conf(d, port):
    root = os.path.join(d, "root", "html")
    return f"""# written by message-server; rewritten at every start
server.document-root = "{root}"
server.bind = "127.0.0.1"
server.port = {port}
server.systemd-socket-activation = "enable"
server.errorlog = "{os.path.join(d, 'lighttpd.log')}"
server.errorfile-prefix = "{os.path.join(d, 'errors', 'status-')}"
# a new upload is seen at once
server.stat-cache-engine = "disable"
# a link placed in the web root is not served (it could name any file of this user)
server.follow-symlink = "disable"
server.max-keep-alive-requests = 0
index-file.names = ( "index.html", "index.htm" )
mimetype.assign = (
  ".txt" => "text/plain",
  ".htm" => "text/html",
  ".html" => "text/html",
  ".bmp" => "image/bmp",
  ".jpg" => "image/jpeg",
  ".png" => "image/png",
  "" => "application/octet-stream"
)
"""


def detach(d, name):
    """Leaves the caller's session and records this process as the server of name."""
    try:
        os.setsid()
    except OSError:
        pass
    write_atomic(os.path.join(d, name + ".pid"), f"{os.getpid()}\n")


# Where the system reads the range of local ports it hands out to outgoing connections.
PORT_RANGE_FILE = "/proc/sys/net/ipv4/ip_local_port_range"


def outgoing_port_range(path=PORT_RANGE_FILE):
    """The lowest and highest port the system hands out to outgoing connections (Linux's
    default where the file cannot be read)."""
    try:
        with open(path, encoding="ascii") as f:
            low, high = (int(x) for x in f.read().split()[:2])
        if 0 < low <= high < 65536:
            return low, high
    except (OSError, ValueError):
        pass
    return 32768, 60999


def outside_ports(path=PORT_RANGE_FILE):
    """The ports a server of ours may take: above 1024, and outside the range the system
    hands out to outgoing connections, below its low end or above its high end. A port in
    that range could be taken by any connection while the server is stopped, and a restart
    would move the server away from the programs that run. Empty only where the range
    leaves no room."""
    low, high = outgoing_port_range(path)
    return [r for r in (range(1025, low), range(high + 1, 65536)) if len(r)]


def bound_socket(port):
    """A socket bound to 127.0.0.1:port and listening; OSError where the port is taken."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    # a port the last run of this server left in TIME_WAIT is free for us
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        sock.bind(("127.0.0.1", port))
        sock.listen(128)
    except OSError:
        sock.close()
        raise
    return sock


def free_socket():
    """A socket listening on a free port outside the system's range for outgoing
    connections, tried at random (other servers live below that range too); one on any
    free port where no such port is found."""
    ranges = outside_ports()
    size = sum(len(r) for r in ranges)
    for _ in range(200 if size else 0):
        i = random.randrange(size)
        for r in ranges:
            if i < len(r):
                port = r[i]
                break
            i -= len(r)
        try:
            return bound_socket(port)
        except OSError:
            continue
    return bound_socket(0)


def listening_socket(port):
    """A socket listening on 127.0.0.1:port; on a free port (outside the system's range for
    outgoing connections) where port is 0 or taken by something else (the caller compares
    what it got with what it asked for)."""
    if port:
        try:
            return bound_socket(port)
        except OSError:
            pass
    return free_socket()


def print_free_port():
    """Prints a port that is free now and outside the range for outgoing connections, for
    a server that binds it itself (the share server's smbd)."""
    sock = free_socket()
    print(sock.getsockname()[1])
    sock.close()
    return 0


def wanted_port(text):
    try:
        port = int(text)
    except (TypeError, ValueError):
        return 0
    return port if 0 < port < 65536 else 0


def run_http(d, wanted=0):
    detach(d, "http")
    sock = listening_socket(wanted)
    port = sock.getsockname()[1]
    conf = os.path.join(d, "lighttpd.conf")
    write_atomic(conf, lighttpd_conf(d, port))
    write_atomic(os.path.join(d, "http.port"), f"{port}\n")
    # systemd's protocol: the first passed socket is fd 3, LISTEN_PID names the receiver
    # (this process: exec keeps the pid).
    if sock.fileno() != 3:
        os.dup2(sock.fileno(), 3)
        sock.close()
    os.set_inheritable(3, True)
    env = dict(os.environ)
    env["LISTEN_FDS"] = "1"
    env["LISTEN_PID"] = str(os.getpid())
    env.pop("LISTEN_FDNAMES", None)
    os.execve("/usr/sbin/lighttpd", ["lighttpd", "-D", "-f", conf], env)


def run_ftp(d, wanted=0):
    import logging

    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import ActiveDTP, DTPHandler, FTPHandler
    from pyftpdlib.servers import FTPServer

    detach(d, "ftp")
    logging.basicConfig(filename=os.path.join(d, "ftp.log"), level=logging.WARNING)
    user = read(os.path.join(d, "user"))
    password = read(os.path.join(d, "password"))
    root = os.path.join(d, "root")
    real_root = os.path.realpath(root)

    class FolderAuthorizer(DummyAuthorizer):
        """The account changes only what lies inside the folders of its root (html/, and
        folders placed there beside it): the entries of the root itself (the web root,
        the HostFolder link) cannot be made, renamed, deleted or replaced, and no mode
        or time is changed."""

        def has_perm(self, username, perm, path=None):
            if perm not in WRITES or path is None:
                return super().has_perm(username, perm, path)
            # Where the named entry lives: its folder with every link resolved, the
            # entry itself unresolved (DELE and RNFR act on a link, not its target).
            parent = os.path.realpath(os.path.dirname(os.path.normpath(path)))
            return parent.startswith(real_root + os.sep) and super().has_perm(username, perm, path)

    authorizer = FolderAuthorizer()
    # enter, list, read, append, delete, rename, create folders, store; never the
    # modes (SITE CHMOD) or times (MFMT)
    authorizer.add_user(user, password, root, perm="elradfmw")

    class HandedOverActiveDTP(ActiveDTP):
        """pyftpdlib's active-mode connector hands its socket to the data handler but
        keeps the descriptor number; closing it later (at the client's next PORT or
        PASV) would take whatever connection has since been given that number off the
        event loop, and that client would wait for an answer that never comes. Once
        the socket is handed over, the connector has nothing left to close."""

        def handle_connect(self):
            super().handle_connect()
            data = self.cmd_channel.data_channel
            if data is not None and data.socket is self.socket:
                self._closed = True

    class AnsweringDTP(DTPHandler):
        """pyftpdlib writes a received file through a buffer and closes it only after the
        transfer; when that last write fails (a full disk), the error leaves close() before
        the answer is sent, and the client waits for one that never comes. Here it gets the
        answer it gets for a failed write during the transfer."""

        def close(self):
            try:
                super().close()
            except OSError as err:
                # The data connection and the file are closed by now (Python closes the
                # descriptor also when the last write fails); what close() still had to do
                # is the answer and handing the command channel back.
                self.transfer_finished = False
                self.cmd_channel.respond("426 %s; transfer aborted." % os.strerror(err.errno),
                                         logfun=logging.warning)
                if self._idler is not None and not self._idler.cancelled:
                    self._idler.cancel()
                self.cmd_channel._on_dtp_close()

    class Handler(FTPHandler):
        active_dtp = HandedOverActiveDTP
        dtp_handler = AnsweringDTP

    Handler.authorizer = authorizer
    Handler.banner = "Talvek message server ready."
    Handler.permit_foreign_addresses = False
    server = FTPServer(listening_socket(wanted), Handler)
    server.max_cons = 256
    port = server.socket.getsockname()[1]
    write_atomic(os.path.join(d, "ftp.port"), f"{port}\n")
    server.serve_forever(handle_exit=True)


def http_answers(port):
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=1) as r:
            r.read(1)
        return True
    except urllib.error.HTTPError:
        return True  # any answer is an answer
    except Exception:
        return False


def ftp_answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1) as s:
            s.settimeout(1)
            return s.recv(3) == b"220"
    except Exception:
        return False


def wait(d, seconds):
    end = time.monotonic() + float(seconds)
    while time.monotonic() < end:
        try:
            hp = int(read(os.path.join(d, "http.port")))
            fp = int(read(os.path.join(d, "ftp.port")))
        except (OSError, ValueError):
            hp = fp = 0
        if hp and fp and http_answers(hp) and ftp_answers(fp):
            return 0
        time.sleep(0.05)
    return 1


def ini_lines(data):
    """The lines of an ini file's bytes, each with its own line end (none on a last line
    without one)."""
    lines = data.split(b"\n")
    last = lines.pop()
    return [line + b"\n" for line in lines] + ([last] if last else [])


def group_header(line):
    """The name of the group a line opens, or None. The bytes may be in any encoding."""
    s = line.strip()
    if s.startswith(b"\xef\xbb\xbf"):
        s = s[3:].strip()
    if s.startswith(b"[") and s.endswith(b"]"):
        return s[1:-1]
    return None


def ini_group(data, group):
    """The key=value pairs of group in an ini file's bytes (keys and values as text; a
    byte that is no UTF-8 becomes U+FFFD)."""
    values, inside = {}, False
    wanted = group.encode()
    for line in ini_lines(data):
        name = group_header(line)
        if name is not None:
            inside = name == wanted
        elif inside and b"=" in line:
            key, value = line.split(b"=", 1)
            values[key.decode("utf-8", "replace").strip()] = value.decode("utf-8", "replace").strip()
    return values


def file_kind(mode):
    """What stands at a path of this mode, where it is no regular file; None for one."""
    if stat.S_ISREG(mode):
        return None
    if stat.S_ISDIR(mode):
        return "a folder"
    if stat.S_ISFIFO(mode):
        return "a FIFO"
    if stat.S_ISSOCK(mode):
        return "a socket"
    if stat.S_ISCHR(mode) or stat.S_ISBLK(mode):
        return "a device"
    return "no regular file"


class NotAFile(OSError):
    """What stands at a path that should hold a file is something else (a folder, a FIFO,
    a socket, a device): it was not opened for reading."""

    def __init__(self, kind):
        super().__init__(f"{kind} stands in its place")
        self.strerror = f"{kind} stands in its place"


def read_regular(path):
    """The bytes of the regular file at path (a link followed). Anything else is never
    opened for reading: a FIFO would block the reader until some writer comes, a device
    may answer without end (NotAFile). FileNotFoundError where nothing is there."""
    kind = file_kind(os.stat(path).st_mode)
    if kind:
        raise NotAFile(kind)
    # Without blocking, in case a FIFO took the file's place since the look above: the
    # opened file is looked at again before a byte is read.
    fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY | os.O_CLOEXEC)
    with os.fdopen(fd, "rb") as f:
        kind = file_kind(os.fstat(f.fileno()).st_mode)
        if kind:
            raise NotAFile(kind)
        return f.read()


def read_bytes(path):
    """The bytes of the regular file at path; nothing where it is missing, cannot be read
    or is no regular file."""
    try:
        return read_regular(path)
    except OSError:
        return b""


def known_ports(d, settings_file):
    """The HTTP and FTP port the servers of d had: from d/server.ini, else the *.port
    files, else the settings file's [Server] group where it names this host."""
    server_ini = ini_group(read_bytes(os.path.join(d, "server.ini")), "Server")
    ports = []
    for name, key in (("http", "HttpPort"), ("ftp", "FtpPort")):
        port = wanted_port(server_ini.get(key))
        if not port:
            port = wanted_port(read_bytes(os.path.join(d, name + ".port")).decode("ascii", "replace").strip())
        ports.append(port)
    if not all(ports):
        settings = ini_group(read_bytes(settings_file), "Server")
        if settings.get("Host") in ("127.0.0.1", "localhost"):
            for i, key in enumerate(("HttpPort", "FtpPort")):
                ports[i] = ports[i] or wanted_port(settings.get(key))
    print(ports[0], ports[1])
    return 0


def settings_problem(path, err):
    print(f"message-server: the settings file {path} cannot be written: {err}", file=sys.stderr)
    return 1


def merge_settings(path, group="Server"):
    """Replaces one group of a QSettings ini file, leaving the bytes of every other group
    as they are, whatever their encoding. The file holds passwords: it is written with
    mode 0600. A symbolic link in its place is kept: its target is written."""
    new_lines = [line.strip() for line in sys.stdin.read().splitlines() if line.strip()]
    # Where it is kept: the folder it names made (0700, it holds the password), a link
    # followed to its target.
    folder = os.path.dirname(os.path.abspath(path))
    if not os.path.isdir(folder):
        try:
            os.makedirs(folder, mode=0o700)
            os.chmod(folder, 0o700)
        except OSError as e:
            return settings_problem(path, f"its folder cannot be made ({e.strerror})")
    target = os.path.realpath(path) if os.path.islink(path) else path
    try:
        old = read_regular(target)
    except FileNotFoundError:
        old = b""
    except NotAFile as e:
        # A folder, a FIFO, a socket or a device is left as it stands.
        return settings_problem(path, e.strerror)
    except OSError as e:
        # What cannot be read cannot be kept: it is left as it is.
        return settings_problem(path, f"it cannot be read ({e.strerror})")
    header = f"[{group}]".encode()
    kept, inside = [], False
    for line in ini_lines(old):
        name = group_header(line)
        if name is not None:
            inside = name == header[1:-1]
        if not inside:
            kept.append(line)
    # The new group in the line ends of the file.
    crlf = bool(kept) and kept[0].endswith(b"\r\n")
    end = b"\r\n" if crlf else b"\n"
    if kept and not kept[-1].endswith(b"\n"):
        kept[-1] += end
    if kept and kept[-1].strip():
        kept.append(end)
    out = b"".join(kept) + header + end + b"".join(line.encode() + end for line in new_lines)
    try:
        write_atomic(target, out, 0o600)
    except OSError as e:
        return settings_problem(path, e.strerror or str(e))
    return 0


# The tables the programs compile in (addresses/CMakeLists.txt): one source for both.
ADDRESSES = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "addresses")
CATEGORIES_FILE = os.path.join(ADDRESSES, "categories.txt")
DEFAULTS_FILE = os.path.join(ADDRESSES, "defaults.txt")

# The server folder below which each program reads and writes its addresses.
PROGRAM_FOLDERS = {
    "talvek": "/z/",
    "contact-nr": "/p/private/",
    "contact-ot": "/ot/ohnetext/otot/",
}


def address_problem(address):
    """Why the programs would never send to address (the rule of net/Address.h), or None.
    The same rule keeps every folder made here inside its program's folder."""
    if address == "":
        return "the address is empty"
    if address[0].isspace() or address[-1].isspace():
        return "a blank at its start or end"
    if len(address) >= 2 and address[1] == ":" and address[0].isalpha():
        return "it begins with a drive"
    if ".." in address:
        return '".." is not allowed'
    for c in address:
        if c == "\\":
            return "a backslash is not allowed"
        if unicodedata.category(c) in ("Cc", "Cf", "Cs", "Zl", "Zp"):
            return f"the control or format character U+{ord(c):04X}"
    if address.startswith("/"):
        return 'it begins with "/"'
    if address.endswith("/"):
        return 'it ends with "/"'
    for part in address.split("/"):
        if part == "":
            return 'an empty folder name ("//")'
        if part == ".":
            return 'a folder "."'
    return None


def shown(address):
    """address quoted, with every character that is not printable written as a code."""
    out = []
    for c in address:
        if c.isprintable():
            out.append(c)
        elif ord(c) < 0x100:
            out.append(f"\\x{ord(c):02x}")
        else:
            out.append(f"\\u{ord(c):04x}")
    return '"' + "".join(out) + '"'


def make_folder(web_root, folder, address):
    """Makes web_root + folder + address, one folder at a time, never through a link: a
    link or file standing in the way ends it (OSError), and nothing is made outside
    web_root. True when the last folder was made, False when it was there."""
    parts = [p for p in folder.split("/") if p] + (address.split("/") if address else [])
    fd = os.open(web_root, os.O_RDONLY | os.O_DIRECTORY)
    made = False
    path = web_root
    try:
        for part in parts:
            path = os.path.join(path, part)
            try:
                os.mkdir(part, 0o755, dir_fd=fd)
                made = True
            except FileExistsError:
                made = False
            try:
                inner = os.open(part, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW, dir_fd=fd)
            except OSError as e:
                raise OSError(e.errno, f"{path} is a link or no folder") from None
            os.close(fd)
            fd = inner
    finally:
        os.close(fd)
    return made


def table_lines(path):
    """The lines of a table file that say something: (line number, stripped text)."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if line and not line.startswith("#"):
                yield number, line


def default_addresses(path=DEFAULTS_FILE):
    """(folder, name, address) of every line of the defaults table, in file order."""
    folder = None
    entries = []
    for number, line in table_lines(path):
        if re.fullmatch(r"\[/.*/\]", line):
            folder = line[1:-1]
            continue
        entry = re.match(r"([A-Za-z_][A-Za-z0-9_]*)[ \t]+(.+)$", line)
        if folder is None or not entry:
            print(f"message-server: {path}:{number}: not \"name address\" below a [folder]", file=sys.stderr)
            continue
        entries.append((folder, entry.group(1), entry.group(2)))
    return entries


def lay_out_folders(d):
    web_root = os.path.join(d, "root", "html")
    for folder in PROGRAM_FOLDERS.values():
        make_folder(web_root, folder, "")
    wanted = [("/z/", line) for _, line in table_lines(CATEGORIES_FILE)]
    wanted += [(folder, address) for folder, _, address in default_addresses()]
    status = 0
    for folder, address in wanted:
        problem = address_problem(address)
        if folder not in PROGRAM_FOLDERS.values():
            problem = f"the folder {folder} belongs to no program"
        if problem:
            print(f"message-server: no folder for {shown(address)}: {problem}", file=sys.stderr)
            continue
        try:
            make_folder(web_root, folder, address)
        except OSError as e:
            print(f"message-server: no folder for {shown(address)}: {e.strerror}", file=sys.stderr)
            status = 1
    return status


def add_folder(d, program, address):
    folder = PROGRAM_FOLDERS.get(program)
    if folder is None:
        print(f"message-server: unknown program {program}", file=sys.stderr)
        return 2
    problem = address_problem(address)
    if problem:
        print(f"message-server: refused address {shown(address)}: {problem}; nothing made", file=sys.stderr)
        return 2
    web_root = os.path.join(d, "root", "html")
    if not os.path.isdir(web_root) or os.path.islink(web_root):
        print(f"message-server: {d} is no message server folder (start it once first)", file=sys.stderr)
        return 1
    try:
        made = make_folder(web_root, folder, address)
    except OSError as e:
        print(f"message-server: no folder for {shown(address)}: {e.strerror}", file=sys.stderr)
        return 1
    where = os.path.join(web_root, folder.strip("/"), address)
    print(f"message-server: {folder}{address} {'added' if made else 'was there'} ({where})")
    return 0


def main(argv):
    if len(argv) in (3, 4) and argv[1] == "http":
        run_http(argv[2], wanted_port(argv[3]) if len(argv) == 4 else 0)
    elif len(argv) in (3, 4) and argv[1] == "ftp":
        run_ftp(argv[2], wanted_port(argv[3]) if len(argv) == 4 else 0)
    elif len(argv) == 4 and argv[1] == "ports":
        return known_ports(argv[2], argv[3])
    elif len(argv) == 2 and argv[1] == "free-port":
        return print_free_port()
    elif len(argv) >= 4 and argv[1] == "wait":
        return wait(argv[2], argv[3])
    elif len(argv) in (3, 4) and argv[1] == "settings":
        return merge_settings(*argv[2:])
    elif len(argv) == 3 and argv[1] == "folders":
        return lay_out_folders(argv[2])
    elif len(argv) == 5 and argv[1] == "add":
        return add_folder(argv[2], argv[3], argv[4])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
