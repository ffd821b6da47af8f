#pragma once
// The sends of the send window as data: each is the role it sends as and the order of its
// steps. A step never ends the chain: a role file that could not be written still lets the
// folder refresh, the choice and the focus run; only its upload turns into giving the taken
// text back. A text whose upload fails (the server gone or refusing, no session, an address
// the session refuses) is given back as well: every text that did not go comes back into
// its role's field. No window here: the window carries the steps out (RecipeTarget) and
// runRecipe keeps their order and what one step tells the next.

#include <QString>

#include <functional>
#include <optional>
#include <span>

namespace talvek::send {

enum class SenderRole { None, Gast, User1, User2 };

// The role file of a role in the program folder ("Gast.txt", "user1.txt", "user2.txt").
QString roleFile(SenderRole role);
// "Achtung : Schreibschutz entfernen [<file>]!"
QString writeProtectedMessage(const QString &fileName);

struct SendRecipe {
    enum class Step {
        QueueText,     // the role's queue operation: the field's text into the send list
        WriteRoleFile, // the role's file writer: the send list into the role file
        ChooseRole,    // the role choice, as its role button does
        RefreshFolder, // the send folder follows the address box
        MarkRoleFile,  // the outgoing mark becomes the role file; role, frames and buttons stay
        Upload,        // the marked file goes out; the taken text back into its field if it did not
        FocusField,    // the focus into the role's field (while the window is shown)
    };
    SenderRole role;
    std::span<const Step> steps;

    bool queuesText() const;
};

namespace recipes {
using Step = SendRecipe::Step;
// Guest send: Enter in TextS, Commandsend, g1S.
inline constexpr Step kGuestSteps[] = {Step::QueueText,     Step::ChooseRole, Step::WriteRoleFile,
                                       Step::RefreshFolder, Step::Upload,     Step::FocusField};
// Guest text send: ".." in TextS, the menu "Gast-&Text-Abschicken".
inline constexpr Step kGuestTextSteps[] = {Step::QueueText, Step::WriteRoleFile, Step::RefreshFolder,
                                           Step::MarkRoleFile, Step::Upload};
// User send: Enter or ".." in the user's field, alsu1s / alsu2s.
inline constexpr Step kUserSteps[] = {Step::QueueText,     Step::WriteRoleFile, Step::ChooseRole,
                                      Step::RefreshFolder, Step::Upload,        Step::FocusField};
} // namespace recipes

inline constexpr SendRecipe kGuestSend{SenderRole::Gast, recipes::kGuestSteps};
inline constexpr SendRecipe kGuestTextSend{SenderRole::Gast, recipes::kGuestTextSteps};
inline constexpr SendRecipe kUser1Send{SenderRole::User1, recipes::kUserSteps};
inline constexpr SendRecipe kUser2Send{SenderRole::User2, recipes::kUserSteps};

// What the steps do, as the sending window carries them out for a role.
class RecipeTarget {
public:
    virtual ~RecipeTarget() = default;
    // The queue operation; early is the text taken from the field when the send was asked
    // for (it had to wait). Returns the text it took.
    virtual QString queueText(SenderRole role, const std::optional<QString> &early) = 0;
    // False when the role file could not be written.
    virtual bool writeRoleFile(SenderRole role) = 0;
    virtual void chooseRole(SenderRole role) = 0;
    virtual void refreshFolder() = 0;
    virtual void markFile(const QString &fileName) = 0;
    // Uploads the marked file; ended is told once whether it went: before upload returns
    // when the upload ran in here, later when it had to wait for the session.
    virtual void upload(const std::function<void(bool went)> &ended) = 0;
    // A text that did not go comes back into the role's field, behind what the field holds,
    // and is said; it is not sent again by coming back.
    virtual void giveBack(SenderRole role, const QString &text) = 0;
    virtual void focusField(SenderRole role) = 0;
};

// Runs a recipe's steps in order, each by runStep and to its end whatever the one before
// reported.
void runRecipe(const SendRecipe &recipe, RecipeTarget &target, const std::optional<QString> &early,
               const std::function<void(const std::function<void()> &)> &runStep);

} // namespace talvek::send
