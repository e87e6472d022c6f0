#pragma once

#include "model/KXBase.h"
#include "persistence/User.h"
#include "session/SessionServices.h"

#include <functional>
#include <string>
#include <vector>

// Services for a session under test: each window the session opens is
// written down ("manual for Ann", "auto manual for Ann", "about",
// "statistics of Home", "settings for Ann") and then handed to the test's
// own entry, if it set one; messages and questions are kept, and a question
// is answered by OnQuestion (Cancel without one).
class TFakeSessionServices {
public:
    std::vector<std::string> Opened;
    std::vector<std::string> Messages;
    std::vector<std::string> Questions;

    std::function<void(bool automatic)> OnIntroduction;
    std::function<void()> OnAbout;
    std::function<void()> OnStatistic;
    std::function<bool(TUser& user)> OnSettings; // returns whether the user saved
    std::function<bool()> OnQuestion;            // returns whether the user retries

    // The services to give the session; they refer to this object.
    TSessionServices Services()
    {
        TSessionServices services;
        services.ShowIntroduction = [this](QWidget*, TUser& user, bool automatic) {
            Opened.push_back(std::string(automatic ? "auto manual for " : "manual for ") +
                             user.GetName());
            if (OnIntroduction)
                OnIntroduction(automatic);
        };
        services.ShowAbout = [this](QWidget*) {
            Opened.push_back("about");
            if (OnAbout)
                OnAbout();
        };
        services.ShowStatistic = [this](QWidget*, TUser&, const TKXBase& base) {
            Opened.push_back("statistics of " + base.Name());
            if (OnStatistic)
                OnStatistic();
        };
        services.ShowSettings = [this](QWidget*, TUser& user) {
            Opened.push_back("settings for " + user.GetName());
            return OnSettings ? OnSettings(user) : false;
        };
        services.ShowMessage = [this](const std::string& text) { Messages.push_back(text); };
        services.AskRetry = [this](const std::string& text) {
            Questions.push_back(text);
            return OnQuestion ? OnQuestion() : false;
        };
        return services;
    }
};
