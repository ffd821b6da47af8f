/*
 * Carries out a recipe's steps in array order on a RecipeTarget, each handed to runStep. Two
 * locals link the steps: the text QueueText took and whether WriteRoleFile succeeded. Upload reads
 * both to choose between sending and giving the text back.
 */
#include "send/SendRecipe.h"

#include <algorithm>

namespace talvek::send {

QString roleFile(SenderRole role)
{
    switch (role) {
    case SenderRole::User1: return QStringLiteral("user1.txt");
    case SenderRole::User2: return QStringLiteral("user2.txt");
    // None ends here too, along with Gast.
    default: return QStringLiteral("Gast.txt");
    }
}

QString writeProtectedMessage(const QString &fileName)
{
    return QStringLiteral("Achtung : Schreibschutz entfernen [") + fileName + QStringLiteral("]!");
}

bool SendRecipe::queuesText() const { return std::find(steps.begin(), steps.end(), Step::QueueText) != steps.end(); }

void runRecipe(const SendRecipe &recipe, RecipeTarget &target, const std::optional<QString> &early,
               const std::function<void(const std::function<void()> &)> &runStep)
{
    using Step = SendRecipe::Step;
    const SenderRole role = recipe.role;
    QString taken;       // the field's text as the queue operation took it
    bool written = true; // the role file's writer reported success
    for (const Step s : recipe.steps) {
        // The lambda holds the locals by reference, so runStep has to call it before returning,
        // not keep it for later.
        runStep([&] {
            switch (s) {
            case Step::QueueText: taken = target.queueText(role, early); break;
            case Step::WriteRoleFile: written = target.writeRoleFile(role); break;
            case Step::ChooseRole: target.chooseRole(role); break;
            case Step::RefreshFolder: target.refreshFolder(); break;
            case Step::MarkRoleFile: target.markFile(roleFile(role)); break;
            case Step::Upload:
                // An old role file is never sent in place of the text that was not written.
                if (!written) {
                    target.giveBack(role, taken);
                    break;
                }
                // role and taken are copied because the callback may come after runRecipe has
                // returned; target is only referenced and must still exist then.
                target.upload([&target, role, taken](bool went) {
                    if (!went)
                        target.giveBack(role, taken);
                });
                break;
            case Step::FocusField: target.focusField(role); break;
            }
        });
    }
}

} // namespace talvek::send
