"""What kills leave behind is tidied when the game starts: temporary files of writes cut short that
are older than a day, and best-score lines whose replay was never written. Younger temporary files
(another copy's write in progress) and everything else stay. No display is needed: the game tidies
before it opens its window."""
import os
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.environ.get("VARNOX_SIM", os.path.join(ROOT, "build", "default", "varnox-sim"))
GAME = os.path.join(os.path.dirname(SIM), "varnox")
DAY = 24 * 60 * 60


class StartTidy(unittest.TestCase):
    def test_old_temporary_files_and_scores_without_replays_go(self):
        with tempfile.TemporaryDirectory(prefix="varnox-tidy-") as home:
            config, data, cache = (os.path.join(home, name, "varnox")
                                   for name in ("config", "data", "cache"))
            replays = os.path.join(data, "replays")
            board_replays = os.path.join(cache, "board-replays")
            for folder in (config, replays, board_replays):
                os.makedirs(folder)
            stale = [os.path.join(config, ".settings.ini.tmp-a1B2c3"),
                     os.path.join(data, ".scores.tsv.tmp-Zz9Yy8"),
                     os.path.join(replays, ".20261219-010000-000-7.replay.tmp-qwerty"),
                     os.path.join(cache, ".font-location.tmp-000000"),
                     os.path.join(board_replays, ".0123456789abcdef-run-7.replay.tmp-abc123")]
            young = os.path.join(data, ".scores.tsv.tmp-young1")
            theirs = os.path.join(data, "notes.tmp-abcdef")
            for path in stale + [young, theirs]:
                with open(path, "w") as f:
                    f.write("cut short")
                if path != young:
                    os.utime(path, (time.time() - 2 * DAY,) * 2)
            with open(os.path.join(replays, "20261219-010000-000-8.replay"), "w") as f:
                f.write("# varnox replay 1\n")
            with open(os.path.join(data, "scores.tsv"), "w") as f:
                f.write("# varnox best scores: score, ship, date, replay\n"
                        "900\t1\t2026-12-19T01:00:00Z\t20261219-010000-000-7.replay\n"
                        "800\t2\t2026-12-19T01:00:00Z\t20261219-010000-000-8.replay\n")
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            env.update(HOME=home, XDG_CONFIG_HOME=os.path.dirname(config),
                       XDG_DATA_HOME=os.path.dirname(data), XDG_CACHE_HOME=os.path.dirname(cache),
                       SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11")
            subprocess.run([GAME], cwd=ROOT, env=env, capture_output=True, timeout=60)
            for path in stale:
                self.assertFalse(os.path.exists(path), path)
            self.assertTrue(os.path.exists(young))
            self.assertTrue(os.path.exists(theirs))
            with open(os.path.join(data, "scores.tsv")) as f:
                lines = [line for line in f if not line.startswith("#")]
            self.assertEqual(lines, ["800\t2\t2026-12-19T01:00:00Z\t20261219-010000-000-8.replay\n"])


if __name__ == "__main__":
    unittest.main()
