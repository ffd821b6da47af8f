"""An FTP server for test_send that refuses renames, as some servers do.

Usage: python3 refusing_ftp.py ROOT USER PASSWORD MODE
MODE is one word or several joined by ",":
"all":  every RNTO is refused.
"over": a rename onto a name that exists is refused; others are done.
"stuck": a rename of a temporary file (".part") is refused; others are done.
"aside": only a rename to a backup name (".old") is done; every other is refused.
"nomlsd": renames are done, but MLSD is not understood (listings by LIST only).
"nomdtm": MDTM is not understood (the server tells no file's time but in its listing).
"mdtm-refused=TEXT": MDTM of a name that contains TEXT is refused.
"localtime": LIST and MDTM give local times (of the TZ the server runs with), not UTC.
Prints the port on the first line of stdout and serves until stdin is closed or the
process is ended. Every RNFR/RNTO/DELE/STOR is logged to stderr, one per line."""

import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main(argv):
    root, user, password, modes = argv[1:5]
    flags = modes.split(",")
    mode = next((f for f in flags if f in ("all", "over", "stuck", "aside")), "")
    mdtm_refused = [f.split("=", 1)[1] for f in flags if f.startswith("mdtm-refused=")]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")

    class Handler(FTPHandler):
        use_gmt_times = "localtime" not in flags

        def ftp_MLSD(self, path):
            if "nomlsd" in flags:
                self.respond('500 Command "MLSD" not understood.')
                return
            return super().ftp_MLSD(path)

        def ftp_MDTM(self, path):
            if "nomdtm" in flags:
                self.respond('500 Command "MDTM" not understood.')
                return
            if any(text in os.path.basename(path) for text in mdtm_refused):
                self.respond("550 Can't determine file's last modification time.")
                return
            return super().ftp_MDTM(path)

        def ftp_RNTO(self, path):
            refused = (mode == "all"
                       or (mode == "over" and self.fs.lexists(path))
                       or (mode == "stuck" and (self._rnfr or "").endswith(".part"))
                       or (mode == "aside" and not path.endswith(".old")))
            if refused:
                self._rnfr = None
                self.respond("550 Renaming refused.")
                return
            return super().ftp_RNTO(path)

        def pre_process_command(self, line, cmd, arg):
            if cmd in ("RNFR", "RNTO", "DELE", "STOR"):
                sys.stderr.write(f"{cmd} {arg}\n")
                sys.stderr.flush()
            return super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.socket.getsockname()[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main(sys.argv)
