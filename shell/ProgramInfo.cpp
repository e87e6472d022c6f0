/*
 * Gives the version the build supplies and answers the help and version options by writing to the
 * given stream before any window opens.
 */
#include "shell/ProgramInfo.h"

#ifndef KEXORA_VERSION
// Without a build definition the version reads "0.0.0", both in ProgramVersion and in the
// --version line.
#define KEXORA_VERSION "0.0.0"
#endif

QString ProgramVersion()
{
    return QStringLiteral(KEXORA_VERSION);
}

int AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out)
{
    // Index 0 is the program's own name and is skipped; the first help or version option found
    // decides, so "kexora -h -v" prints only the usage and returns 0.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--version" || argument == "-v") {
            out << "kexora " << KEXORA_VERSION << "\n";
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            out << "Usage: kexora [--help] [--version]\n"
                   "\n"
                   "Kexora, a touch-typing tutor. Started without arguments it opens the\n"
                   "profile of the user who used it last (or the login window) and then the\n"
                   "start window, where you choose the language of study and the level.\n"
                   "\n"
                   "  -h, --help     show this text and exit\n"
                   "  -v, --version  show the version and exit\n"
                   "\n"
                   "The program reads its languages, sounds, wallpapers and manual from the\n"
                   "folder of its executable. It keeps \"Options.ini\" and the users' folders\n"
                   "there when that folder is writable, else in ~/.local/share/Kexora\n"
                   "($XDG_DATA_HOME/Kexora). The windows speak the desktop's language\n"
                   "(English or Russian) unless the settings window or a \"Localization.ini\"\n"
                   "beside the executable chooses another.\n";
            return 0;
        }
    }
    // Any other argument, or none, falls through to -1 and the program starts as usual; "kexora
    // -platform offscreen", for example, ends here.
    return -1;
}
