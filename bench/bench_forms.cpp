// Creating a window of 200 controls and running its load step.
#include "bench_main.h"
#include "forms/Form.h"

using namespace talvek::forms;

namespace {

// Each of 40 rounds in the constructor adds five controls, which makes the 200; the frame and the
// timer come on top. load() then works on what the constructor made.
class BigWindow : public Form {
public:
    BigWindow()
    {
        setBorderless(true);
        setShowInTaskbar(false);
        setPlace({0, 0, 8385, 4995});
        auto *frame = addFrame("Frame1", "Optionen", {0, 0, 4000, 4000});
        // Runs on across all kinds of control, so no two numbered names collide: round 0 makes
        // Command1, Label2, Text3 and List4, round 1 starts at Command6.
        int n = 1;
        for (int i = 0; i < 40; ++i) {
            const Place p{120 + 60 * i, 120 + 90 * i, 1200, 300};
            const Place below{120 + 60 * i, 6000 + 90 * i, 1200, 300}; // outside the visible area
            addButton("Command" + QString::number(n), "&Knopf " + QString::number(i), below, {.tab = n, .help = "Knopf."});
            ++n;
            addLabel("Label" + QString::number(n), "Text " + QString::number(i), p, {.help = "Beschriftung."});
            ++n;
            addTextBox("Text" + QString::number(n), "", p, {.tab = n});
            ++n;
            addListBox("List" + QString::number(n), below, {.tab = n, .visible = false});
            ++n;
            // Even rounds add to the Option1 array, indices 0 to 19. The row wraps after ten: i =
            // 20 gives index 10 at row 0, on top of index 0, so the lowest button ends at 3120,
            // inside the frame's 4000.
            if (i % 2)
                addCheckBox("Check" + QString::number(n), "&Haken", p, {.tab = n});
            else
                addOptionButton("Option1", "Wahl", {120, 120 + 300 * (i / 2 % 10), 1500, 300},
                                {.tab = n, .in = frame, .index = i / 2});
            ++n;
        }
        addTimer("Timer1", 100, false);
    }
    int filled = 0;

protected:
    void load() override
    {
        // A load step like the windows': fill lists, set texts, pick options.
        for (ListBox *l : findChildren<ListBox *>()) {
            for (int i = 0; i < 10; ++i)
                l->addItem("Eintrag " + QString::number(i));
            l->setListIndex(0);
            ++filled;
        }
        for (TextBox *t : findChildren<TextBox *>())
            t->setText("geladen");
        // Index 0 exists because round 0 is even.
        control<OptionButton>("Option1", 0)->setValue(true);
    }
};

void BM_CreateWindowOf200Controls(benchmark::State &state)
{
    for (auto _ : state) {
        BigWindow &w = form<BigWindow>();
        benchmark::DoNotOptimize(w.filled);
        state.PauseTiming();
        // Without this, form() would hand back the existing window from the second iteration on;
        // the paused clock keeps the teardown out of the result.
        destroyAllForms();
        state.ResumeTiming();
    }
    talvek::bench::reportPeakMemory(state);
}
BENCHMARK(BM_CreateWindowOf200Controls)->Unit(benchmark::kMillisecond);

} // namespace

TALVEK_BENCH_MAIN()
