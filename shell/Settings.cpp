/*
 * Wraps the options reads so that a stored value failing conversion yields the caller's default.
 */
#include "shell/Settings.h"

#include "persistence/IniOptions.h"

int ReadIntegerOrDefault(TIniOptions& options, const std::string& section, const std::string& key,
                         int defaultValue)
{
    try {
        // A conversion failure arrives as EConvertError and is swallowed; other exceptions pass
        // on.
        return options.ReadInteger(section, key, defaultValue);
    } catch (const EConvertError&) {
        return defaultValue;
    }
}

bool ReadBoolOrDefault(TIniOptions& options, const std::string& section, const std::string& key,
                       bool defaultValue)
{
    try {
        return options.ReadBool(section, key, defaultValue);
    } catch (const EConvertError&) {
        return defaultValue;
    }
}
