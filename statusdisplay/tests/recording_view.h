// A StatusView that keeps what the engine did to the window, for the tests.
#pragma once

#include "status_view.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Stands in for the status window by storing what it is told. State such as texts, pictures and
// timers keeps the latest value per control or timer, while shows, beeps and boxes keep the whole
// sequence. Nothing happens by itself: a test fires timers and delivers posted closes by calling
// the engine. Controls start out visible and enabled, because the sets hold just the exceptions.
class RecordingView : public StatusView {
  public:
    void SetStatusIcon(int iconId) override { icon = iconId; }
    // A control shows either a string id or a literal text. Each setter erases the other's entry,
    // so a test finds only what was set last.
    void SetTextId(int controlId, int stringId) override {
        textIds[controlId] = stringId;
        texts.erase(controlId);
    }
    void SetText(int controlId, const std::string& text) override {
        texts[controlId] = text;
        textIds.erase(controlId);
    }
    void SetPicture(int controlId, int bitmapId) override {
        pictures[controlId] = bitmapId;
        pictureLog.push_back(bitmapId);
    }
    void ShowControl(int controlId, bool show) override {
        if (show)
            hidden.erase(controlId);
        else
            hidden.insert(controlId);
    }
    void EnableControl(int controlId, bool enable) override {
        if (enable)
            disabled.erase(controlId);
        else
            disabled.insert(controlId);
    }
    bool IsControlEnabled(int controlId) override { return !disabled.count(controlId); }
    bool IsControlVisible(int controlId) override { return !hidden.count(controlId); }
    void FocusControl(int controlId) override { focus = controlId; }
    int FocusedControl() override { return focus; }
    void SetCaption(int statusTextId) override { caption = statusTextId; }
    bool IsMinimised() override { return minimised; }
    int WindowWidth() override { return width; }
    void SetWindowWidth(int w) override { width = w; }
    // Command 2 is SW_SHOWMINIMIZED; any other command, such as 1, marks the window as no longer
    // minimised.
    void ShowWindow(int showCommand) override {
        shows.push_back(showCommand);
        minimised = showCommand == 2;
    }
    void MakeForeground() override { ++foregrounds; }
    void BringToTop() override { ++raises; }
    void EnableCloseItem(bool enable) override { closeEnabled = enable; }
    void PostClose() override { ++postedCloses; }
    void DestroyWindow() override { destroyed = true; }
    // An entry in the map means the timer runs. Starting it again replaces the period.
    void StartTimer(int id, int periodMs) override { timers[id] = periodMs; }
    void StopTimer(int id) override { timers.erase(id); }
    void Beep(unsigned type) override { beeps.push_back(type); }
    // The code is logged before duringBox runs, and duringBox runs inside this call, so a test can
    // re-enter the engine as a modal box's message loop would.
    void NoSuchStatusBox(int code) override {
        boxes.push_back(code);
        if (duringBox)
            duringBox();
    }
    // One unit per character, to be set against the 100 units of fieldWidth.
    int TextWidth(const std::string& text) override { return static_cast<int>(text.size()); }
    int DocNameFieldWidth() override { return fieldWidth; }

    bool Running(int timer) const { return timers.count(timer) != 0; }

    int icon = 0;
    std::map<int, int> textIds;
    std::map<int, std::string> texts;
    std::map<int, int> pictures;
    std::vector<int> pictureLog;
    std::set<int> hidden;
    std::set<int> disabled;
    int focus = 0;
    int caption = 0;
    bool minimised = false;
    std::vector<int> shows;
    int foregrounds = 0;
    int raises = 0;
    bool closeEnabled = true;
    int postedCloses = 0;
    bool destroyed = false;
    std::map<int, int> timers;
    std::vector<unsigned> beeps;
    std::vector<int> boxes;
    std::function<void()> duringBox;
    int fieldWidth = 100;
    int width = 584;
};
