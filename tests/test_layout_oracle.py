"""Browser-recorded layout cases, run through the public API (Window.create, add_child, get)."""

import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parent.parent
CHECKER = ROOT.parent / "shared" / "layout-oracle" / "check.py"
CASE_FILES = [ROOT.parent / "shared" / "layout-oracle" / "cases.json", *sorted((ROOT / "tests" / "native" / "oracle").glob("*.json"))]


@pytest.mark.skipif(not CHECKER.exists(), reason="the layout oracle is not beside the repository")
@pytest.mark.parametrize("cases", CASE_FILES, ids=lambda path: path.name)
def test_layout_matches_the_browser_cases(cases):
    env = dict(os.environ, PYTHONPATH=str(ROOT / "python"))
    result = subprocess.run([sys.executable, str(CHECKER), str(cases)], capture_output=True, text=True, env=env)
    assert result.returncode == 0, result.stdout[-3000:] + result.stderr[-3000:]
