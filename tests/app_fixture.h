// The application layer's tests start each from a settings file of their own, written by the
// test, and leave the layer as a freshly loaded library finds it.
#pragma once

#include <cstdlib>
#include <string>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "app/settings.h"
#include "engine/alloc.h"
#include "support.h"

namespace orthtest {

// Sets (or with null removes) an environment variable for the scope of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        set(value);
    }
    ~ScopedEnv() { set(had_ ? old_.c_str() : nullptr); }

private:
    void set(const char* value) {
#ifdef _WIN32
        _putenv_s(name_.c_str(), value ? value : "");
#else
        if (value)
            setenv(name_.c_str(), value, 1);
        else
            unsetenv(name_.c_str());
#endif
    }
    std::string name_, old_;
    bool had_ = false;
};

// Shuts the layer down and forgets the settings place, as at the load of the library.
inline void resetAppLayer() {
    orth::app::saveAndShutDown();
    orth::app::setSettingsPlace(orth::app::SettingsMode::NotChosen, "");
    orth::app::setStringTableName(orth::app::kDefaultStringTable);
    orth::app::appState() = orth::app::AppState{};
    ORTH_SetDebugFile(nullptr);
}

// A scratch folder with the settings file "orth.ini" and the layer's log "app.log"; the INI
// text given is written with "DebugFile" pointing at the log added to its user section.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override { resetAppLayer(); }
    void TearDown() override { resetAppLayer(); }

    // Writes the settings file and makes it the place; userSection and more are INI lines.
    void useSettings(const std::string& userLines = "", const std::string& moreSections = "") {
        writeBytes(ini(), "[ORTH User]\r\nDebugFile=" + log() + "\r\n" + userLines + moreSections);
        ASSERT_EQ(ORTH_SetIniFile(ini().c_str()), 0);
    }
    std::string ini() const { return dir.file("orth.ini"); }
    std::string log() const { return dir.file("app.log"); }
    // The log's messages without their time stamps.
    std::vector<std::string> logMessages() const {
        std::vector<std::string> out;
        // The engine's "Logging started at" line ends with the date's own line end.
        for (const std::string& line : readLines(log()))
            if (!line.empty()) out.push_back(message(line));
        return out;
    }
    bool logHas(const std::string& text) const {
        for (const std::string& m : logMessages())
            if (m == text) return true;
        return false;
    }
    std::string setting(const char* key) const {
        char out[1100];
        orth::app::readSetting(key, "<none>", out, sizeof out);
        return out;
    }

    TempDir dir;
};

}  // namespace orthtest
