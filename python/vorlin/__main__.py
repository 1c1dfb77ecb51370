"""python -m vorlin: the program's command line (vorlin --help), answered by
this package's library, with the program's output and exit statuses."""
import signal
import sys

from . import _vorlin


def main() -> int:
    # As for the program, Ctrl-C ends the run at once: the run holds no
    # Python state that a KeyboardInterrupt would need to unwind.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    # The program's output goes to the descriptors themselves; whatever
    # Python buffered for them goes first.
    sys.stdout.flush()
    sys.stderr.flush()
    return _vorlin._main(["vorlin"] + sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
