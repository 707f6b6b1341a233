#!/usr/bin/env python3
"""Differential fuzzing of the host INI layer against Wine.

Runs batches of seeded cases through ini_random of both builds, one process per
build and batch, and compares the transcripts case by case. Each case that
diverges is minimised (operations, file lines, bytes and texts taken away while
it still diverges) and written to the case folder, which the fixed set of
`make test` runs too.
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import time


def decode_text(strToken):
    """The bytes of a quoted case-file text."""
    aOut = bytearray()
    i = 1
    while i < len(strToken) - 1:
        ch = strToken[i]
        if ch == "\\":
            chNext = strToken[i + 1]
            if chNext == "x":
                aOut.append(int(strToken[i + 2:i + 4], 16))
                i += 4
                continue
            aOut += chNext.encode("latin-1")
            i += 2
            continue
        aOut += ch.encode("latin-1")
        i += 1
    return bytes(aOut)


def encode_text(abText):
    aOut = ['"']
    for b in abText:
        if b in (0x22, 0x5C):
            aOut.append("\\" + chr(b))
        elif b < 0x20 or b >= 0x7F:
            aOut.append("\\x%02x" % b)
        else:
            aOut.append(chr(b))
    aOut.append('"')
    return "".join(aOut)


TOKEN = re.compile(r'\(null\)|"(?:[^"\\]|\\x[0-9a-fA-F]{2}|\\.)*"|-?\d+')


class Case:
    """One case: the file (None when missing) and the operations as token lists."""

    def __init__(self, strName, abFile, aOps):
        self.strName = strName
        self.abFile = abFile
        self.aOps = aOps  # [kind, token, token, ...]

    @staticmethod
    def parse(strText):
        aCases = []
        for strLine in strText.splitlines():
            if strLine.startswith("case "):
                aCases.append(Case(strLine[5:], None, []))
            elif strLine.startswith("file "):
                aCases[-1].abFile = decode_text(strLine[5:])
            elif strLine and strLine[0] in "SIW":
                aCases[-1].aOps.append([strLine[0]] + TOKEN.findall(strLine[2:]))
        return aCases

    def text(self, strName=None):
        aLines = ["case " + (strName or self.strName)]
        aLines.append("nofile" if self.abFile is None else "file " + encode_text(self.abFile))
        aLines += [" ".join(op) for op in self.aOps]
        aLines.append("end")
        return "\n".join(aLines) + "\n"

    def size(self):
        nFile = 0 if self.abFile is None else len(self.abFile)
        return nFile + sum(len(t) for op in self.aOps for t in op) + 1000 * len(self.aOps)


def split_transcript(strText):
    """Case name -> its transcript."""
    mapCases = {}
    strName = None
    for strLine in strText.replace("\r\n", "\n").split("\n"):
        if strLine.startswith("case "):
            strName = strLine[5:]
            mapCases[strName] = []
        elif strName is not None:
            mapCases[strName].append(strLine)
    return {k: "\n".join(v).rstrip("\n") for k, v in mapCases.items()}


class Runner:
    def __init__(self, args):
        self.args = args
        self.nRuns = 0

    def _run(self, aCommand, strOut, strErr):
        with open(strOut, "wb") as out, open(strErr, "wb") as err:
            nResult = subprocess.call(aCommand, stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        with open(strOut, "rb") as f:
            strText = f.read().decode("latin-1")
        if nResult != 0:
            with open(strErr, "rb") as f:
                sys.stderr.write(f.read().decode("latin-1"))
            raise RuntimeError("%s failed (%d)" % (aCommand[0], nResult))
        return strText

    def both(self, aArgs):
        """The transcripts of both builds, split by case: (Wine, host)."""
        self.nRuns += 1
        strWork = os.path.join(self.args.work, "run")
        shutil.rmtree(strWork, ignore_errors=True)
        os.makedirs(os.path.join(strWork, "windows"))
        os.makedirs(os.path.join(strWork, "host"))
        strWindows = self._run(
            ["sh", self.args.emulator, self.args.windows, "Z:" + os.path.join(strWork, "windows")] + aArgs,
            os.path.join(strWork, "windows.txt"), os.path.join(strWork, "windows.err"))
        strHost = self._run([self.args.host, os.path.join(strWork, "host")] + aArgs,
                            os.path.join(strWork, "host.txt"), os.path.join(strWork, "host.err"))
        return split_transcript(strWindows), split_transcript(strHost)

    def diverging(self, aCases):
        """The indexes of the cases whose transcripts differ."""
        strFile = os.path.join(self.args.work, "candidates.case")
        with open(strFile, "w", encoding="latin-1") as f:
            for i, case in enumerate(aCases):
                f.write(case.text("candidate %d" % i))
        mapWindows, mapHost = self.both([os.path.abspath(strFile)])
        return [i for i in range(len(aCases))
                if mapWindows.get("candidate %d" % i) != mapHost.get("candidate %d" % i)]

    def emit(self, nSeed):
        strText = subprocess.check_output([self.args.host, "emit", str(nSeed), "1"]).decode("latin-1")
        return Case.parse(strText)[0]


def smaller_cases(case):
    """Candidates one step smaller than the case, the biggest steps first."""
    for i in range(len(case.aOps)):
        yield Case(case.strName, case.abFile, case.aOps[:i] + case.aOps[i + 1:])
    if case.abFile is not None:
        # A UTF-16 file loses whole characters, so that it stays one.
        nUnit = 2 if case.abFile[:2] in (b"\xff\xfe", b"\xfe\xff") else 1
        if nUnit == 2:
            aUnits = [case.abFile[i:i + 2] for i in range(0, len(case.abFile), 2)]
            aLines, aLine = [], []
            for abUnit in aUnits:
                aLine.append(abUnit)
                if abUnit in (b"\x0a\x00", b"\x00\x0a"):
                    aLines.append(b"".join(aLine))
                    aLine = []
            if aLine:
                aLines.append(b"".join(aLine))
        else:
            aLines = re.findall(rb"[^\r\n]*(?:\r\n|\r|\n)|[^\r\n]+$", case.abFile)
        for i in range(len(aLines)):
            yield Case(case.strName, b"".join(aLines[:i] + aLines[i + 1:]), case.aOps)
        if len(case.abFile) <= 200:
            for i in range(0, len(case.abFile), nUnit):
                yield Case(case.strName, case.abFile[:i] + case.abFile[i + nUnit:], case.aOps)
    for i, op in enumerate(case.aOps):
        for j in range(1, len(op)):
            strToken = op[j]
            if not strToken.startswith('"'):
                continue
            abText = decode_text(strToken)
            aShorter = [abText[:len(abText) // 2], abText[len(abText) // 2:]] if len(abText) > 8 else \
                [abText[:k] + abText[k + 1:] for k in range(len(abText))]
            for abShorter in aShorter:
                aNewOp = list(op)
                aNewOp[j] = encode_text(abShorter)
                yield Case(case.strName, case.abFile, case.aOps[:i] + [aNewOp] + case.aOps[i + 1:])


def minimise(runner, case, nRounds=60):
    for _ in range(nRounds):
        aCandidates = [c for c in smaller_cases(case) if c.size() < case.size()]
        if not aCandidates:
            break
        aDiverging = runner.diverging(aCandidates)
        if not aDiverging:
            break
        case = min((aCandidates[i] for i in aDiverging), key=lambda c: c.size())
    return case


def save_case(strCaseDir, case, nSeed, strWindows, strHost):
    strText = case.text("found from seed %d" % nSeed)
    strDigest = hashlib.sha1(strText.split("\n", 1)[1].encode("latin-1")).hexdigest()[:12]
    strPath = os.path.join(strCaseDir, "fuzz-%s.case" % strDigest)
    if os.path.exists(strPath):
        return None
    with open(strPath, "w", encoding="latin-1") as f:
        f.write("# Wine and the host layer disagreed on this case when it was found.\n")
        for strLine in strWindows.split("\n"):
            f.write("# Wine: %s\n" % strLine)
        for strLine in strHost.split("\n"):
            f.write("# host: %s\n" % strLine)
        f.write(strText)
    return strPath


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--host", required=True, help="ini_random of the host build")
    parser.add_argument("--windows", required=True, help="ini_random.exe of the Windows build")
    parser.add_argument("--emulator", required=True, help="cmake/wine-run.sh")
    parser.add_argument("--work", required=True, help="a folder of its own")
    parser.add_argument("--cases", required=True, help="where minimised cases go")
    parser.add_argument("--minutes", type=float, default=1.0)
    parser.add_argument("--first-seed", type=int, default=None, help="default: from the clock")
    parser.add_argument("--batch", type=int, default=1000)
    parser.add_argument("--max-minimise", type=int, default=3, help="cases minimised per batch")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    os.makedirs(args.cases, exist_ok=True)

    runner = Runner(args)
    nSeed = args.first_seed if args.first_seed is not None else int(time.time()) * 1000
    fEnd = time.time() + args.minutes * 60
    nCases = nDiverging = nSkipped = 0
    aSaved = []
    print("fuzz: seeds from %d for %.1f minutes" % (nSeed, args.minutes), flush=True)
    while time.time() < fEnd:
        mapWindows, mapHost = runner.both(["seeds", str(nSeed), str(args.batch)])
        aDiverging = []
        for i in range(args.batch):
            strName = "seed %d" % (nSeed + i)
            strWindows, strHost = mapWindows.get(strName), mapHost.get(strName)
            if strWindows is None or strHost is None:
                raise RuntimeError("no transcript for " + strName)
            nSkipped += strHost.count(" skipped: ")
            if strWindows != strHost:
                aDiverging.append(nSeed + i)
        nCases += args.batch
        nDiverging += len(aDiverging)
        for nFound in aDiverging[:args.max_minimise]:
            case = minimise(runner, runner.emit(nFound))
            mapWindows, mapHost = runner.both([_write_one(args.work, case)])
            strPath = save_case(args.cases, case, nFound, mapWindows[case.strName], mapHost[case.strName])
            if strPath:
                aSaved.append(strPath)
                print("fuzz: seed %d diverges; minimised to %s" % (nFound, strPath), flush=True)
        print("fuzz: %d cases, %d diverging, %d operations in the named crash classes" %
              (nCases, nDiverging, nSkipped), flush=True)
        nSeed += args.batch
    print("fuzz: done: %d cases run, %d diverging outside the named crash classes, %d new case files" %
          (nCases, nDiverging, len(aSaved)))
    return 1 if nDiverging else 0


def _write_one(strWork, case):
    strFile = os.path.abspath(os.path.join(strWork, "one.case"))
    with open(strFile, "w", encoding="latin-1") as f:
        f.write(case.text())
    return strFile


if __name__ == "__main__":
    sys.exit(main())
