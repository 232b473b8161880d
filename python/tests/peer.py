"""Another process using the package: "peer.py publish" publishes the values
given as JSON on its command line, prints "published" and holds the segment
until its standard input ends; "peer.py read COMMAND..." prints each
command's [code, answer] as JSON; "peer.py open" prints the outcome of
opening a segment: "ok" or the InitError's text; "peer.py write TEXT..."
stores each text as the user state in turn; "peer.py wait" prints "waiting",
waits for a change with no time set and prints "interrupted" when Ctrl-C
(SIGINT) ends the wait."""

import json
import signal
import sys

import vuvezodeduver


def main() -> int:
    mode = sys.argv[1]
    if mode == "open":
        try:
            with vuvezodeduver.Segment():
                print("ok")
        except vuvezodeduver.InitError as error:
            print(error)
        return 0
    with vuvezodeduver.Segment() as segment:
        if mode == "write":
            print(all(segment.set_user_state(text) for text in sys.argv[2:]))
        elif mode == "wait":
            # Python's own handler, even where SIGINT came in ignored.
            signal.signal(signal.SIGINT, signal.default_int_handler)
            try:
                # Inside the try: Ctrl-C may come as soon as this is out.
                print("waiting", flush=True)
                segment.wait_for_change()
            except KeyboardInterrupt:
                print("interrupted", flush=True)
        elif mode == "publish":
            values = json.loads(sys.argv[2])
            ok = [
                segment.set_version(values["version"]),
                segment.set_user_state(values["user_state"]),
                segment.set_charge_song(values["charge_song"]),
            ] + [segment.set_config(*entry) for entry in values["config"]]
            print("published" if all(ok) else f"not published: {ok}", flush=True)
            sys.stdin.read()
        else:
            print(json.dumps([list(segment.query(command)) for command in sys.argv[2:]]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
