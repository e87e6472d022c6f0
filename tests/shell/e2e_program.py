#!/usr/bin/env python3
"""The installed program end to end, as a user meets it, on a private Xvfb.

Installs the build into a fresh program folder, adds a language built by
kexora-basebuild from a corpus of nothing but "a" (so every task is 78 "a"),
and drives the program with xdotool only:

  first start:  on an English desktop (LANG=en_US.UTF-8) the login window
                speaks English, without "[test mode]" -> a name typed at
                once (no click on the field) and Enter add the user -> Enter
                on the message, Enter again chooses the new user -> start
                window -> the one-letter language (it sorts first) -> Enter ->
                the manual that opens by itself is closed -> the task is typed
                with one wrong key -> Esc ends the session -> Esc closes the
                start window;
  then:         the ".stat" file, "Profile.ini" and "Options.ini" are checked,
                and no language file was written;
  second start: on a Russian desktop (LANG=ru_RU.UTF-8) the same user opens
                without the login window; the start window lists the
                two test languages followed by the shipped ones; its user
                link leads back to the login window, in Russian, and choosing
                the user there comes back to the start window;
  together:     ten times, two instances started at the same moment on the
                program folder both open the same user's start window from
                it, and neither turns to the per-user folder;
  third start:  the course is chosen in the start window for the one-letter
                language, its first task is typed, and "Profile.ini" keeps the
                choice and the course's progress;
  fourth start: a second test language on the shipped French layout, whose
                base knows only "ê", so every task is 78 "ê": each typed as
                the French keyboard's dead key ^ (the key right of P) and then
                e, and the ".stat" file holds the composed letter (0xEA in
                code page 1252) as expected and as typed.

Usage: e2e_program.py BUILD_DIR
Exits 77 (skipped) when Xvfb or xdotool is missing.
"""

import array
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402

SKIP = 77
USER = "Tester"
LANGUAGE = "Aaa"  # sorts before every shipped language
FRENCH = "Aab"  # the "ê" language on the French layout; sorts second
TASK_LENGTH = 78
WRONG_AT = 40  # correct keys typed before the wrong one
WRONG_KEY = "s"
START_SIZE = (806, 463)
USER_LINK = (240, 445)  # the "User: ..." link in the start window's bottom row
LEVEL_BOXES = (440, 342, 21)  # the first level box of the start window, the rows' step
FIRST_ICON = (46, 52)  # the first user's icon in the login window
SCREEN = (1280, 1024)
TIMEOUT = 60.0  # for one step; the sanitizer build is slow
TOGETHER_ROUNDS = 10


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true; returns that."""
    try:
        return xvfb.wait_until(what, probe, timeout, interval=0.05)
    except xvfb.Timeout as timeout_error:
        raise Failure(str(timeout_error)) from None


def read_text(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", errors="replace")
    except OSError:
        return ""


def ini_sections(text):
    """{section: {key: value}} of an INI text (CR LF or LF)."""
    sections = {}
    current = None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current[key] = value
    return sections


class Program:
    """One run of the installed program on the display."""

    def __init__(self, folder, env, log):
        self.env = env
        self.process = subprocess.Popen([os.path.join(folder, "kexora")], cwd=folder, env=env,
                                        stdout=log, stderr=subprocess.STDOUT)

    def xdotool(self, *arguments, timeout=TIMEOUT):
        result = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                                text=True, timeout=timeout)
        return result.stdout.split()

    def windows(self, name):
        """Ids of the program's visible windows whose name matches."""
        return self.xdotool("search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                            "--name", name)

    def title(self, window):
        """The window's own title, without the " — Kexora" Qt adds for the server."""
        result = subprocess.run(["xdotool", "getwindowname", window], env=self.env,
                                capture_output=True, timeout=TIMEOUT)
        name = result.stdout.decode("utf-8", errors="replace").strip()
        return name[:-len(" — Kexora")] if name.endswith(" — Kexora") else name

    def size(self, window):
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=self.env,
                             capture_output=True, text=True, timeout=TIMEOUT).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))

    def wait_window(self, what, name, size=None):
        """Waits for a visible window by name (and size); returns its id."""
        def probe():
            check(self.process.poll() is None,
                  f"the program ended ({self.process.returncode}) while waiting for {what}")
            for window in self.windows(name):
                if size is None or self.size(window) == size:
                    return window
            return None
        try:
            return wait_until(what, probe)
        except Failure as failure:
            raise Failure(f"{failure} (windows: {self.describe()})")

    def wait_gone(self, what, name):
        wait_until(what + " to close", lambda: not self.windows(name))

    def describe(self):
        """The program's visible windows, for a failure message."""
        found = self.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid))
        return ", ".join(f"{w} {self.xdotool('getwindowname', w)} {self.size(w)}" for w in found)

    def focus(self, window):
        # No window manager hands out the focus on Xvfb.
        self.xdotool("windowfocus", "--sync", window)

    def keys(self, *names):
        self.xdotool("key", "--delay", "30", *names)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def wait_exit(self):
        try:
            code = self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after the start window closed")
        check(code == 0, f"the program ended with exit code {code}")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def make_language(folder, work, name, letter, layout):
    """A language of one letter in the installed Modules/Languages, on the
    layout of a shipped language."""
    languages = os.path.join(folder, "Modules", "Languages")
    corpus = os.path.join(work, name + ".txt")
    with open(corpus, "w", encoding="utf-8") as f:
        f.write(letter * 5000 + "\n")
    subprocess.run([os.path.join(folder, "kexora-basebuild"), "--codepage", "1252", "--charset",
                    "0", "--name", name, "--info", os.path.join(languages, name + ".Info"),
                    "-o", os.path.join(languages, name + ".Base"), corpus],
                   check=True, stdout=subprocess.DEVNULL)
    shutil.copyfile(os.path.join(languages, layout + ".Layout"),
                    os.path.join(languages, name + ".Layout"))


def shipped_languages(folder):
    """Every base, and every language that shares one (its information file
    names it with "Base="), in the start window's order."""
    languages = os.path.join(folder, "Modules", "Languages")
    names = set()
    for name in os.listdir(languages):
        stem, extension = os.path.splitext(name)
        if extension == ".Base":
            names.add(stem)
        elif extension == ".Info" and ini_sections(read_text(
                os.path.join(languages, name))).get("GENERAL", {}).get("Base"):
            names.add(stem)
    return sorted(names, key=str.casefold)


def first_start(program, folder):
    login = program.wait_window("the login window", "Login")
    check(program.title(login) == "Kexora Login",
          f"the login window on an English desktop is called {program.title(login)!r}")
    check(not program.windows("^Kexora$"), "a window besides the login window at the first start")
    program.focus(login)
    # The name field has the keys: type, then Enter adds the user and says
    # so in a message box.
    program.type(USER)
    program.keys("Return")
    message = program.wait_window("the message about the new user", "^Kexora$")
    program.focus(message)
    program.keys("Return")
    program.wait_gone("the message about the new user", "^Kexora$")
    check(os.path.isdir(os.path.join(folder, "Users", USER)), "the new user has no folder")
    # The new user is the current one in the list: Enter chooses it.
    program.focus(login)
    program.keys("Return")
    program.wait_gone("the login window", "Login")

    start = program.wait_window("the start window", "^Kexora$", START_SIZE)
    program.focus(start)
    program.keys("Home", "Return")  # the one-letter language, then start
    session = open_session(program, "the session")
    program.type("a" * WRONG_AT)
    program.type(WRONG_KEY)
    program.type("a" * (TASK_LENGTH - WRONG_AT))
    stat_file = wait_task(folder, LANGUAGE, "the task", TASK_LENGTH + 2)

    # The chart and printing libraries are mapped only once their windows
    # are opened: F4 loads the statistics module.
    def mapped(library):
        return library in read_text(f"/proc/{program.process.pid}/maps")
    for library in ("libQt6Charts", "libQt6PrintSupport", "libsndfile"):
        check(not mapped(library), f"{library} is mapped in a session that has not used it")
    program.focus(session)
    program.keys("F4")
    title = f"^{USER}: {LANGUAGE}$"
    statistics = program.wait_window("the statistics window", title)
    check(mapped("libQt6Charts"), "the statistics window is open without the chart library")
    program.focus(statistics)
    program.keys("Escape")
    program.wait_gone("the statistics window", title)

    leave_session(program, session, "the session")
    return stat_file


def open_session(program, what):
    """Waits for the session and the manual that opens over it, closes the
    manual; returns the session window, which has the keys."""
    manual = program.wait_window(f"the manual opened before {what}", "Manual")
    # The session fills the screen.
    session = program.wait_window(f"the session window of {what}", "", SCREEN)
    program.focus(manual)
    program.keys("Escape")
    program.wait_gone("the manual", "Manual")
    program.focus(session)
    return session


def wait_task(folder, language, what, lines, before=()):
    """Waits for a new ".stat" file of the language (one not in before) to
    hold the given number of lines; returns its path."""
    statistic = os.path.join(folder, "Users", USER, language, "Statistic")
    stat_file = wait_until(f"the statistics of {what}", lambda: next(
        (os.path.join(statistic, name) for name in sorted(os.listdir(statistic))
         if name.endswith(".stat") and name not in before), None)
        if os.path.isdir(statistic) else None)
    wait_until("the whole task in " + stat_file,
               lambda: read_text(stat_file).count("\r\n") >= lines)
    return stat_file


def leave_session(program, session, what):
    """Esc ends the session, Esc in the start window ends the program."""
    program.focus(session)
    program.keys("Escape")
    start = program.wait_window(f"the start window after {what}", "^Kexora$", START_SIZE)
    program.focus(start)
    program.keys("Escape")
    program.wait_exit()


def check_statistic(stat_file):
    with open(stat_file, "rb") as f:
        data = f.read()
    check(data.endswith(b"\r\n"), "the .stat file does not end with CR LF")
    check(b"\n" not in data.replace(b"\r\n", b""), "the .stat file has a line without CR")
    lines = data.decode("ascii").split("\r\n")[:-1]
    check(lines[0] == "*", f"the .stat file begins with {lines[0]!r}")
    records = [line.split("\t") for line in lines[1:]]
    check(len(records) == TASK_LENGTH + 1,
          f"{len(records)} keys in the .stat file, expected {TASK_LENGTH + 1}")
    for number, record in enumerate(records):
        check(len(record) == 3 and record[0].isdigit(), f"key line {number + 1}: {record!r}")
    wrong = [number for number, record in enumerate(records) if record[1:] != ["a", "a"]]
    check(wrong == [WRONG_AT], f"the wrong keys are at {wrong}, expected [{WRONG_AT}]")
    check(records[WRONG_AT][1:] == ["a", WRONG_KEY],
          f"the wrong key is recorded as {records[WRONG_AT]!r}")


def check_heard(sound_file):
    """The typed keys were heard: the output holds loud samples after its header."""
    check(os.path.exists(sound_file), "the program opened no sound output")
    with open(sound_file, "rb") as f:
        data = f.read()[44:]
    samples = array.array("h", data[:len(data) // 2 * 2])
    check(samples and max(abs(v) for v in samples) > 4000, "no click was heard")


def check_settings(folder, language):
    profile = ini_sections(read_text(os.path.join(folder, "Users", USER, "Profile.ini")))
    expected = {
        "StartForm": {"Language": language, "Level": "4"},
        "SessionForm": {"Task.Length": str(TASK_LENGTH), "Metronome.Tempo": None,
                        "WindowPosition": None, "Task.Font.Name": None,
                        "Keyboard.Visible": None},
        "IntroductionForm": {"AutoShow": "1"},
    }
    for section, keys in expected.items():
        check(section in profile, f"Profile.ini has no section {section}")
        for key, value in keys.items():
            check(key in profile[section], f"Profile.ini has no {key} in {section}")
            if value is not None:
                check(profile[section][key] == value,
                      f"Profile.ini: {section} {key}={profile[section][key]}, expected {value}")
    options_text = read_text(os.path.join(folder, "Options.ini"))
    options = ini_sections(options_text)
    check(options.get("GENERAL", {}).get("DefaultUser.Name") == USER,
          "Options.ini does not name the user: " + repr(options_text))


def second_start(program, folder, shipped):
    start = program.wait_window("the start window of the second start", "^Kexora$", START_SIZE)
    check(not program.windows("Login"), "the login window opened at the second start")
    program.focus(start)
    # From the first entry down past every shipped language: the list ends
    # with the last of them, so they are all there behind the two test ones.
    program.keys("Home", *(["Down"] * (len(shipped) + 2)))
    # Back to the login window by the user link: on a Russian desktop it
    # speaks Russian; choosing the user opens the start window again.
    program.xdotool("mousemove", "--window", start, *map(str, USER_LINK), "click", "1")
    login = program.wait_window("the login window from the user link", "Kexora: ")
    check(program.title(login) == "Kexora: вход",
          f"the login window on a Russian desktop is called {program.title(login)!r}")
    program.focus(login)
    program.xdotool("mousemove", "--window", login, *map(str, FIRST_ICON), "click", "1")
    program.wait_gone("the login window", "Kexora: ")
    start = program.wait_window("the start window after the login", "^Kexora$", START_SIZE)
    program.focus(start)
    program.keys("Escape")
    program.wait_exit()
    check(os.listdir(os.path.join(folder, "Users")) == [USER], "another user was made")


def started_together(folder, env, log, xdg):
    """Two instances started at the same moment keep to the one data folder."""
    for round_number in range(1, TOGETHER_ROUNDS + 1):
        programs = [Program(folder, env, log) for _ in range(2)]
        try:
            for program in programs:
                start = program.wait_window(f"round {round_number}: the start window",
                                            "^Kexora$", START_SIZE)
                check(not program.windows("Login"),
                      f"round {round_number}: an instance showed the login window")
            check(not os.path.exists(os.path.join(xdg, "Kexora")),
                  f"round {round_number}: an instance took the per-user folder")
            for program in programs:
                start = program.wait_window("the start window", "^Kexora$", START_SIZE)
                program.focus(start)
                program.keys("Escape")
                program.wait_exit()
        finally:
            for program in programs:
                program.kill()
    check(os.listdir(os.path.join(folder, "Users")) == [USER], "another user was made")


def course_start(program, folder):
    start = program.wait_window("the start window of the third start", "^Kexora$", START_SIZE)
    program.focus(start)
    click_level(program, start, 3)  # the fourth box of the levels' frame is the course
    before = set(os.listdir(os.path.join(folder, "Users", USER, LANGUAGE, "Statistic")))
    program.keys("Home", "Return")
    session = open_session(program, "the course")
    program.type("a" * TASK_LENGTH)
    wait_task(folder, LANGUAGE, "the course's first task", TASK_LENGTH + 1, before)
    leave_session(program, session, "the course")

    profile = ini_sections(read_text(os.path.join(folder, "Users", USER, "Profile.ini")))
    check(profile.get("StartForm", {}).get("Level") == "1",
          f"the course is not remembered: {profile.get('StartForm')}")
    course = profile.get("Course." + LANGUAGE, {})
    check(course.get("Unlocked") == "1", f"the course's progress: {course}")
    strokes = course.get("Char.97", "").split()
    check(len(strokes) == 20 and all(s.startswith("+") for s in strokes),
          f"the keystrokes of a in the profile: {strokes}")


def click_level(program, start, row):
    x, y, step = LEVEL_BOXES
    program.xdotool("mousemove", "--window", start, str(x), str(y + row * step), "click", "1")


def dead_key_start(program, folder):
    start = program.wait_window("the start window of the fourth start", "^Kexora$", START_SIZE)
    program.focus(start)
    click_level(program, start, 0)  # Nice and Easy, not the course
    program.keys("Home", "Down", "Return")  # the "ê" language
    session = open_session(program, "the French task")
    # The server's keyboard is the US one: its [ is the key right of P (scan
    # code 26), the French layout's dead ^; its e is the French e.
    program.keys(*(["bracketleft", "e"] * TASK_LENGTH))
    stat_file = wait_task(folder, FRENCH, "the French task", TASK_LENGTH + 1)
    leave_session(program, session, "the French task")

    with open(stat_file, "rb") as f:
        lines = f.read().split(b"\r\n")[:-1]
    records = [line.split(b"\t") for line in lines[1:]]
    check(len(records) == TASK_LENGTH,
          f"{len(records)} keys in the French .stat file, expected {TASK_LENGTH}")
    wrong = [record for record in records if record[1:] != [b"\xea", b"\xea"]]
    check(not wrong, f"French keys not recorded as \\xea typed for \\xea: {wrong[:3]}")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = sys.argv[1]
    if not shutil.which("xdotool"):
        print("xdotool is missing: skipped")
        return SKIP
    server, display = xvfb.start(*SCREEN)
    if server is None:
        print("Xvfb is missing or did not start: skipped")
        return SKIP
    work = tempfile.mkdtemp(prefix="kexora-e2e-")
    folder = os.path.join(work, "program")
    log_path = os.path.join(work, "program.log")
    program = None
    try:
        subprocess.run(["cmake", "--install", build, "--prefix", folder], check=True,
                       stdout=subprocess.DEVNULL)
        shipped = shipped_languages(folder)
        check(len(shipped) > 0, "no language is installed")
        check(all(FRENCH.casefold() < name.casefold() for name in shipped),
              f"{LANGUAGE} and {FRENCH} do not sort first")
        make_language(folder, work, LANGUAGE, "a", "English")
        make_language(folder, work, FRENCH, "ê", "French")
        check(not os.path.exists(os.path.join(folder, "Options.ini")), "not a fresh folder")

        # The sound output goes to a wave file (mono 16-bit samples).
        sound_file = os.path.join(work, "sound.wav")
        sound_config = os.path.join(work, "asound.conf")
        with open(sound_config, "w") as f:
            f.write('pcm.!default {\n type file\n slave.pcm { type null }\n'
                    f' file "{sound_file}"\n format "wav"\n}}\n')
        env = dict(os.environ, DISPLAY=display, ALSA_CONFIG_PATH=sound_config,
                   ASAN_OPTIONS="detect_leaks=0", XDG_DATA_HOME=os.path.join(work, "xdg"),
                   LANG="en_US.UTF-8")
        for variable in ("QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES"):
            env.pop(variable, None)

        with open(log_path, "w") as log:
            program = Program(folder, env, log)
            stat_file = first_start(program, folder)
            check_statistic(stat_file)
            check_heard(sound_file)
            check_settings(folder, LANGUAGE)
            check(not os.path.exists(os.path.join(work, "xdg", "Kexora")),
                  "the writable program folder was passed over for the per-user folder")

            check(not os.path.exists(os.path.join(folder, "Localization.ini")),
                  "a language file was written beside the program")
            program = Program(folder, dict(env, LANG="ru_RU.UTF-8"), log)
            second_start(program, folder, shipped)
            check_settings(folder, shipped[-1])

            started_together(folder, env, log, os.path.join(work, "xdg"))
            check_settings(folder, shipped[-1])

            program = Program(folder, env, log)
            course_start(program, folder)

            program = Program(folder, env, log)
            dead_key_start(program, folder)
        print("end to end: login, start window, session, course, a letter through a dead key,"
              " statistics and settings as expected; "
              f"{TOGETHER_ROUNDS} times two instances together kept to the program folder")
        return 0
    except (Failure, subprocess.SubprocessError) as error:
        print("FAILED:", error)
        subprocess.run(["import", "-window", "root", os.path.join(work, "failure.png")],
                       env=dict(os.environ, DISPLAY=display), capture_output=True)
        print("program output:\n" + read_text(log_path))
        print("files kept in", work)
        work = None
        return 1
    finally:
        if program is not None:
            program.kill()
        xvfb.stop(server)
        if work is not None:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
