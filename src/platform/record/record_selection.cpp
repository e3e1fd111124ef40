/*
 * Recording backend, copy and paste: what the core asked of the selections
 * and the pointer is kept for tests, and a test hands in the text that a
 * paste brings, as the X11 backend does when a selection's owner answers.
 */
#include "raylib_record.h"

#include "core_selection.h"

namespace {

struct RecordedSelections {
    std::vector<std::string> copies;
    std::vector<int> requests;
    std::vector<int> shapes;
    bool answerLater;  // a request stays in flight until a test answers it
    bool inFlight;
};

RecordedSelections &Recorded()
{
    static RecordedSelections recorded;
    return recorded;
}

}  // namespace

void PlatformOwnSelections(const char *text)
{
    Recorded().copies.push_back(text);
}

void PlatformRequestSelection(int selection)
{
    Recorded().requests.push_back(selection);
    if (Recorded().answerLater) Recorded().inFlight = true;
}

bool PlatformPasteInFlight()
{
    return Recorded().inFlight;
}

void RecordAnswerPastesLater(bool later)
{
    Recorded().answerLater = later;
}

void RecordPasteRefused()
{
    Recorded().inFlight = false;
}

void PlatformSetPointerShape(int shape)
{
    Recorded().shapes.push_back(shape);
}

void RecordSelectionReset()
{
    Recorded() = RecordedSelections{};
    CoreSelectionReset();
}

void RecordPasteArrives(const std::string &text)
{
    Recorded().inFlight = false;
    CorePasteEvent(text.data(), static_cast<int>(text.size()));
}

const std::vector<std::string> &RecordCopiedTexts()
{
    return Recorded().copies;
}

const std::vector<int> &RecordPasteRequests()
{
    return Recorded().requests;
}

const std::vector<int> &RecordPointerShapes()
{
    return Recorded().shapes;
}
