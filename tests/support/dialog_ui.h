// Scripted answers for every dialog of the Ui, taken in order from queues, with a record of
// what was shown; and a run-long context for document tests around it.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "common/ui.h"
#include "edit/document.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"

namespace talvo::test {

class DialogUi : public Ui {
public:
    // Yes/No questions: the queue first, then the default answer.
    std::deque<bool> yesNo;
    bool defaultYes = true;
    std::deque<Answer> yesNoCancel;  // Cancel when empty
    std::deque<std::optional<std::string>> files, folders;  // Cancel when empty
    std::deque<std::pair<std::string, std::string>> subModels;  // name, description; Cancel when empty
    std::deque<int> modelChoices;  // Cancel when empty

    struct Shown {
        std::string text;
        MessageIcon icon;
    };
    std::vector<std::string> questions;
    std::vector<Shown> messages;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<std::string> captions;  // sub-model and model dialogs
    std::vector<std::pair<std::string, std::string>> subModelShown;
    std::vector<int> preselected;
    std::vector<std::string> recentFiles;
    int beeps = 0;

    bool askYesNo(const std::string& text) override { return answer(text); }
    bool askQuestion(const std::string& text) override { return answer(text); }
    // Questions with "Don't ask again": the box as ticked from this queue (unticked when empty).
    std::deque<bool> dontAsk;
    bool askQuestionOnce(const std::string& text, bool& ticked) override {
        ticked = take(dontAsk, false);
        return answer(text);
    }
    void message(const std::string& text, MessageIcon icon) override { messages.push_back({text, icon}); }
    Answer askYesNoCancel(const std::string& text) override {
        questions.push_back(text);
        return take(yesNoCancel, Answer::Cancel);
    }
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override {
        fileRequests.push_back(request);
        return take(files, std::optional<std::string>());
    }
    std::optional<std::string> chooseFolder(const std::string& title) override {
        captions.push_back(title);
        return take(folders, std::optional<std::string>());
    }
    std::vector<std::string> folderStarts;  // where the folder browsers with a start began
    std::optional<std::string> chooseFolderFrom(const std::string& title, const std::string& start) override {
        folderStarts.push_back(start);
        return chooseFolder(title);
    }
    bool editSubModel(const std::string& caption, std::string& name, std::string& description) override {
        captions.push_back(caption);
        subModelShown.emplace_back(name, description);
        if (subModels.empty()) return false;
        std::tie(name, description) = subModels.front();
        subModels.pop_front();
        return true;
    }
    int chooseModel(const std::string& caption, const std::vector<ModelRow>&, int pre) override {
        captions.push_back(caption);
        preselected.push_back(pre);
        return take(modelChoices, -1);
    }
    void addRecentFile(const std::string& path) override { recentFiles.push_back(path); }
    void beep() override { ++beeps; }

    bool shownMessage(const std::string& text) const {
        for (const Shown& m : messages)
            if (m.text == text) return true;
        return false;
    }
    bool asked(const std::string& text) const {
        for (const std::string& q : questions)
            if (q == text) return true;
        return false;
    }

private:
    bool answer(const std::string& text) {
        questions.push_back(text);
        return take(yesNo, defaultYes);
    }
    template <class T>
    static T take(std::deque<T>& q, T fallback) {
        if (q.empty()) return fallback;
        T v = std::move(q.front());
        q.pop_front();
        return v;
    }
};

// Settings with a library base folder, an empty part index, a part cache and scripted dialogs,
// current while it lives. Documents made in a test are destroyed before it.
struct DocumentContext {
    explicit DocumentContext(const std::filesystem::path& base = {}) {
        settings.vornPath = base.string();
        settings.savePath = base.string();
        cache.setLibraryFolder(base);
    }
    ~DocumentContext() { cache.clearAll(); }  // while this context is still current
    DocumentContext(const DocumentContext&) = delete;
    DocumentContext& operator=(const DocumentContext&) = delete;
    DialogUi ui;
    AppSettings settings;
    ColorTable colors;
    PartIndex index;
    PartCache cache;
    ScopedContext scope{Context{&ui, &settings, &colors, &index, &cache}};
};

// Records the notifications of a document.
struct RecordingView : DocumentView {
    std::vector<ViewHintSet> hints;
    int colorBarRefreshes = 0, partTreeRebuilds = 0;
    void onUpdate(ViewHintSet hint) override { hints.push_back(hint); }
    void onColorBarRefresh() override { ++colorBarRefreshes; }
    void onPartTreeRebuild() override { ++partTreeRebuilds; }
};

}  // namespace talvo::test
