/*
 * Works the panel through an editor window, with clicks, drags and selections, and checks what
 * reaches the processor, the group settings that processors share, and the listening hosts. A test
 * sets up the shared record and the processor's numbers first and then calls open(), because the
 * panel shows what it reads at that moment. An edit acts on its own device at once, but other
 * devices of the group learn of it through messages, so those checks pump messages first. Hosts
 * that should hear nothing are checked after a further wait, when a late notice would have
 * arrived.
 */
#include "EditorWindow.h"
#include "ImageCompare.h"
#include "StateHost.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <vector>

namespace
{
using mqrv::test::EditorWindow;
using mqrv::test::pumpMessages;
using mqrv::test::pumpUntil;

constexpr auto relaxed = std::memory_order_relaxed;

// Puts the settings named here back to their initial values in each group, so that a test doesn't
// start from what an earlier one wrote to the shared record.
void resetRecord(MQRV_Singleton& record)
{
    for (int g = 0; g < MQRV_Singleton::numGroups; ++g)
    {
        record.groups[g].setLastDevice(0);
        record.groups[g].setThreshold(GroupFacts::Defaults::threshold);
        record.groups[g].setAttack(GroupFacts::Defaults::attack);
        record.groups[g].setDecay(GroupFacts::Defaults::decay);
        record.groups[g].setHold(GroupFacts::Defaults::hold);
        record.groups[g].setMode(GroupFacts::Defaults::mode);
        record.groups[g].setLookahead(0);
        record.groups[g].setRearm(0);
    }
}

// A processor whose shared record starts from its initial values, with its
// editor open in a window.
class PanelTest : public testing::Test
{
  protected:
    // The processor member is already built when this body runs, so its record exists, and no
    // editor is open yet to read the old values.
    PanelTest() { resetRecord(*processor.shared); }

    // Call this before panel(), which dereferences the editor, and after the record is set up.
    void open() { editor = std::make_unique<EditorWindow>(processor); }
    NewComponent& panel() { return editor->panel(); }
    // A copy of the settings at this moment: call again after an edit to see the new values.
    // editGroup() gives the live group instead.
    GroupSettings group(int g) { return processor.shared->groups[g].settings(); }
    Group& editGroup(int g) { return processor.shared->groups[g]; }

    MardonQrvAudioProcessor processor;
    // Declared after the processor so that it is destroyed first; the editor works on the
    // processor until it closes.
    std::unique_ptr<EditorWindow> editor;
};

// Pairs a knob with the setting it writes. Both are functions, since the panel is built only when
// the test opens it.
struct KnobCase
{
    const char* name;
    std::function<juce::Slider&(NewComponent&)> knob;
    std::function<float(const GroupSettings&)> field;
};

[[maybe_unused]] void PrintTo(const KnobCase& c, std::ostream* os)
{
    *os << c.name;
}

class KnobTest : public PanelTest, public testing::WithParamInterface<KnobCase>
{
};

TEST_P(KnobTest, DraggingAKnobWritesItsGroupSettingOnly)
{
    const auto& c = GetParam();
    // A group other than the first, so that a knob which wrote to group 0 whatever the number says
    // would be caught.
    processor.groupNumber.store(3, relaxed);
    open();
    auto& knob = c.knob(panel());
    const auto before = c.field(group(0));

    const auto centre = knob.getLocalBounds().getCentre();
    editor->drag(knob, centre, centre.translated(0, -60));

    const auto written = c.field(group(3));
    EXPECT_GT(written, 0.2f);
    // The slider holds a double and the group a float, so the two are compared as floats. What
    // matters is that they agree, not which value 60 pixels of travel give.
    EXPECT_FLOAT_EQ(written, (float)knob.getValue());
    EXPECT_FLOAT_EQ(c.field(group(0)), before);
}

INSTANTIATE_TEST_SUITE_P(
    Knobs, KnobTest,
    testing::Values(KnobCase{"threshold",
                             [](NewComponent& p) -> juce::Slider& { return *p.thresholdKnob; },
                             [](const GroupSettings& s) { return s.threshold; }},
                    KnobCase{"attack",
                             [](NewComponent& p) -> juce::Slider& { return *p.attackKnob; },
                             [](const GroupSettings& s) { return s.attack; }},
                    KnobCase{"decay", [](NewComponent& p) -> juce::Slider& { return *p.decayKnob; },
                             [](const GroupSettings& s) { return s.decay; }},
                    KnobCase{"hold", [](NewComponent& p) -> juce::Slider& { return *p.holdKnob; },
                             [](const GroupSettings& s) { return s.hold; }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PanelTest, ThresholdTurnedFullyRightStoresExactlyOne)
{
    open();
    auto& knob = *panel().thresholdKnob;
    const auto centre = knob.getLocalBounds().getCentre();
    // 600 pixels go far beyond the end of the knob's travel, so the value stops at its maximum.
    // The comparison is exact because only a threshold of one turns detection off; the float just
    // below it still detects.
    editor->drag(knob, centre, centre.translated(0, -600));
    EXPECT_EQ(group(0).threshold, 1.0f);
}

TEST_F(PanelTest, ChoosingAnotherGroupThenMovingDecayWritesThatGroupOnly)
{
    editGroup(0).setDecay(0.3f);
    open();

    // Item ids count from one and group numbers from zero, so id 3 is group 2.
    panel().groupBox->setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(processor.groupNumber.load(relaxed), 2);
    // Choosing a group doesn't load its values into the knobs: group 2 holds a decay of 0.001, but
    // the knob goes on showing the 0.3 it read from group 0.
    EXPECT_DOUBLE_EQ(panel().decayKnob->getValue(), 0.3);

    panel().decayKnob->setValue(0.6, juce::sendNotificationSync);

    // Group 0 keeps the 0.3 set above, group 2 has the new 0.6, and the others still hold the
    // initial 0.001.
    for (int g = 0; g < MQRV_Singleton::numGroups; ++g)
        EXPECT_FLOAT_EQ(group(g).decay, g == 2 ? 0.6f : (g == 0 ? 0.3f : 0.001f)) << "group " << g;
}

// One item of one box and the number it should store. Stored numbers count from zero, so the item
// "3" of the total box expects a last device of 2.
struct SelectorCase
{
    const char* name;
    std::function<juce::ComboBox&(NewComponent&)> box;
    const char* item;
    std::function<int(MardonQrvAudioProcessor&)> stored;
    int expected;
};

[[maybe_unused]] void PrintTo(const SelectorCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectorTest : public PanelTest, public testing::WithParamInterface<SelectorCase>
{
};

TEST_P(SelectorTest, ChoosingAnItemStoresItsValue)
{
    const auto& c = GetParam();
    // The same group that the reading functions below look at; a choice written to another group
    // would leave their result unchanged.
    processor.groupNumber.store(1, relaxed);
    open();
    // The panel selects the total asynchronously when it opens. Without this wait that late
    // selection could store the old total over the one chosen below.
    pumpMessages(20);

    auto& box = c.box(panel());
    // JUCE keeps the id 0 for "nothing selected", so no item can have it and it can stand for "not
    // found".
    int id = 0;

    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText(i) == c.item)
            id = box.getItemId(i);

    ASSERT_NE(id, 0) << "no item " << c.item;
    box.setSelectedId(id, juce::sendNotificationSync);
    EXPECT_EQ(c.stored(processor), c.expected);
}

// This and the next three functions read group 1 directly from the shared record, not from the
// panel, so a box that only changed its own display would fail.
int lastDeviceOfGroup1(MardonQrvAudioProcessor& p)
{
    return p.shared->groups[1].lastDevice();
}

int lookaheadOfGroup1(MardonQrvAudioProcessor& p)
{
    return p.shared->groups[1].settings().lookahead;
}

int rearmOfGroup1(MardonQrvAudioProcessor& p)
{
    return p.shared->groups[1].settings().rearm;
}

int detectOfGroup1(MardonQrvAudioProcessor& p)
{
    return p.shared->groups[1].settings().detect;
}

// The expected numbers are positions in each list: "G" is the seventh group and gives 6, "20ms" is
// the fourth lookahead choice and gives 3, "100ms" the fifth re-arm choice and gives 4.
INSTANTIATE_TEST_SUITE_P(
    Items, SelectorTest,
    testing::Values(
        SelectorCase{"total3", [](NewComponent& p) -> juce::ComboBox& { return *p.totalBox; }, "3",
                     lastDeviceOfGroup1, 2},
        SelectorCase{"total1", [](NewComponent& p) -> juce::ComboBox& { return *p.totalBox; }, "1",
                     lastDeviceOfGroup1, 0},
        SelectorCase{"total12", [](NewComponent& p) -> juce::ComboBox& { return *p.totalBox; },
                     "12", lastDeviceOfGroup1, 11},
        SelectorCase{
            "deviceFive", [](NewComponent& p) -> juce::ComboBox& { return *p.deviceBox; }, "5",
            [](MardonQrvAudioProcessor& p) { return (int)p.deviceNumber.load(relaxed); }, 4},
        SelectorCase{"groupG", [](NewComponent& p) -> juce::ComboBox& { return *p.groupBox; }, "G",
                     [](MardonQrvAudioProcessor& p) { return (int)p.groupNumber.load(relaxed); },
                     6},
        SelectorCase{
            "modeRandom", [](NewComponent& p) -> juce::ComboBox& { return *p.modeBox; }, "Rnd",
            [](MardonQrvAudioProcessor& p) { return (int)p.shared->groups[1].settings().mode; }, 2},
        SelectorCase{
            "modePingPong", [](NewComponent& p) -> juce::ComboBox& { return *p.modeBox; }, "PPng",
            [](MardonQrvAudioProcessor& p) { return (int)p.shared->groups[1].settings().mode; }, 1},
        SelectorCase{"look5ms", [](NewComponent& p) -> juce::ComboBox& { return *p.lookBox; },
                     "5ms", lookaheadOfGroup1, 1},
        SelectorCase{"look20ms", [](NewComponent& p) -> juce::ComboBox& { return *p.lookBox; },
                     "20ms", lookaheadOfGroup1, 3},
        SelectorCase{"arm25ms", [](NewComponent& p) -> juce::ComboBox& { return *p.armBox; },
                     "25ms", rearmOfGroup1, 2},
        SelectorCase{"arm100ms", [](NewComponent& p) -> juce::ComboBox& { return *p.armBox; },
                     "100ms", rearmOfGroup1, 4},
        SelectorCase{"detectDrums", [](NewComponent& p) -> juce::ComboBox& { return *p.detectBox; },
                     "Drums", detectOfGroup1, 1},
        SelectorCase{"detectClassic",
                     [](NewComponent& p) -> juce::ComboBox& { return *p.detectBox; }, "Classic",
                     detectOfGroup1, 0}),
    [](const auto& param) { return std::string(param.param.name); });

// What the record is asked to hold before the panel opens, what the box then shows, and what the
// record holds once the late notification has run.
struct TotalRefreshCase
{
    int lastDevice;
    const char* shown;
    int storedAfterwards;
};

[[maybe_unused]] void PrintTo(const TotalRefreshCase& c, std::ostream* os)
{
    *os << "lastDevice " << c.lastDevice;
}

class TotalRefreshTest : public PanelTest, public testing::WithParamInterface<TotalRefreshCase>
{
};

// The refresh selects the total asynchronously, and its notification stores
// the selection back: the same value. A total that no panel offers is never
// stored.
TEST_P(TotalRefreshTest, RefreshStoresTheShownTotalBack)
{
    const auto& c = GetParam();
    // The group refuses 15, so in that case the record still holds the 0 from the reset and the
    // box shows "1".
    processor.shared->groups[0].setLastDevice(c.lastDevice);
    open();

    EXPECT_EQ(panel().totalBox->getText(), c.shown);
    // The store under test happens in a later message; without the wait the check would only see
    // the value from before it.
    pumpMessages(50);
    EXPECT_EQ(processor.shared->groups[0].lastDevice(), c.storedAfterwards);
}

INSTANTIATE_TEST_SUITE_P(LastDevices, TotalRefreshTest,
                         testing::Values(TotalRefreshCase{0, "1", 0},
                                         TotalRefreshCase{11, "12", 11},
                                         TotalRefreshCase{15, "1", 0}));

TEST_F(PanelTest, RefreshShowsTheRecordWithoutRewritingIt)
{
    processor.deviceNumber.store(2, relaxed);
    processor.groupNumber.store(4, relaxed);
    editGroup(4).setMode(1);
    editGroup(4).setLookahead(2);
    editGroup(4).setRearm(3);
    // Chosen to fall between two steps of the knob: the panel shows 0.4, so a refresh that wrote
    // its display back would change the stored 0.40041 and fail the last check.
    editGroup(4).setThreshold(0.40041f);
    editGroup(4).setHold(0.5f);
    open();

    EXPECT_EQ(panel().deviceBox->getText(), "3");
    EXPECT_EQ(panel().groupBox->getText(), "E");
    EXPECT_EQ(panel().modeBox->getText(), "PPng");
    EXPECT_EQ(panel().lookBox->getText(), "10ms");
    EXPECT_EQ(panel().armBox->getText(), "50ms");
    EXPECT_DOUBLE_EQ(panel().thresholdKnob->getValue(), 0.4);
    EXPECT_DOUBLE_EQ(panel().holdKnob->getValue(), 0.5);
    EXPECT_EQ(group(4).threshold, 0.40041f);
}

// The group refuses values outside its items; the device's own number can
// still hold one.
TEST_F(PanelTest, StoredValuesOutsideTheItemsLeaveTheBoxesBlank)
{
    // Numbers count from zero, so 12 would be a thirteenth device, for which the box has no item.
    processor.deviceNumber.store(12, relaxed);
    open();

    EXPECT_EQ(panel().deviceBox->getText(), "");
    // A blank box that sent a late notification would have overwritten the number by now.
    pumpMessages(20);
    EXPECT_EQ(processor.deviceNumber.load(relaxed), 12);
}

// A group number that names no slot of the record is read and written as the
// first group, the same group the engine falls back to.
TEST_F(PanelTest, GroupNumberOutsideTheRecordUsesTheFirstGroup)
{
    processor.groupNumber.store(40, relaxed);
    editGroup(0).setAttack(0.3f);
    open();

    EXPECT_EQ(panel().groupBox->getText(), "");
    EXPECT_DOUBLE_EQ(panel().attackKnob->getValue(), 0.3);
    panel().attackKnob->setValue(0.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(group(0).attack, 0.9f);
    // The panel falls back to the first group for reading and writing but leaves the processor's
    // own number as it is.
    EXPECT_EQ(processor.groupNumber.load(relaxed), 40);
}

// Two instances in one group: a knob moved on one panel changes the setting
// both engines use, while the other panel goes on showing what it read.
TEST_F(PanelTest, TwoPanelsOfOneGroupShareTheSettingButNotTheView)
{
    MardonQrvAudioProcessor other;
    open();
    EditorWindow otherEditor(other, {0, 300});
    // The rest of the test means something only if both processors hold the same record, so it
    // stops here otherwise.
    ASSERT_EQ(other.shared, processor.shared);

    auto& knob = *panel().thresholdKnob;
    const auto centre = knob.getLocalBounds().getCentre();
    editor->drag(knob, centre, centre.translated(0, -50));

    const auto moved = group(0).threshold;
    EXPECT_GT(moved, 0.5f);
    // The other panel isn't told about the drag: it shows the 0.4 it read when it opened, although
    // the group already holds the new value.
    EXPECT_DOUBLE_EQ(otherEditor.panel().thresholdKnob->getValue(), 0.4);

    // The old window goes before a new one is made for the same processor. The new panel reads the
    // record again and so shows the moved threshold.
    otherEditor.close();
    EditorWindow reopened(other, {0, 300});
    EXPECT_FLOAT_EQ((float)reopened.panel().thresholdKnob->getValue(), moved);
}

// Keeps each parameter change the processor reports, in order, as index and value, so that a test
// can check both the count and the content.
class HostListener : public juce::AudioProcessorListener
{
  public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back({index, value});
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::pair<int, float>> changes;
};

TEST_F(PanelTest, TriggerButtonFiresTheTriggerAndStaysUnlit)
{
    HostListener host;
    processor.addListener(&host);
    open();
    auto& button = *panel().triggerButton;

    editor->click(button);

    // No audio block is processed in this test, so the flag and the value are still as the click
    // left them.
    EXPECT_TRUE(processor.notifyTriggerEnd.load(relaxed));
    EXPECT_EQ(processor.triggerValue.load(relaxed), 1.0f);
    ASSERT_EQ(host.changes.size(), 1u);
    EXPECT_EQ(host.changes[0].first, 0);
    EXPECT_EQ(host.changes[0].second, 1.0f);

    EXPECT_FALSE(button.getToggleState());
    // The cast to a reference throws if the button uses another look and feel, so the test fails
    // here and not on a null pointer later.
    auto& lookAndFeel = dynamic_cast<MPLT1LookAndFeel&>(button.getLookAndFeel());
    // The toggle state alone doesn't show what is painted, so the button is also drawn and
    // compared with image 0 stretched to its size.
    const auto drawn = button.createComponentSnapshot(button.getLocalBounds());
    EXPECT_TRUE(mqrv::test::samePixels(
        drawn,
        mqrv::test::stretched(lookAndFeel.buttonImage(0), button.getWidth(), button.getHeight())));

    // The host is local and goes before the fixture's processor does, so the processor must not
    // keep a pointer to it.
    processor.removeListener(&host);
}

TEST_F(PanelTest, LogoAndHelpButtonsAreInvisibleHotSpots)
{
    open();

    for (auto* button : {panel().logoButton.get(), panel().helpButton.get()})
    {
        // An empty text isn't enough, as a button could still paint a background or an outline;
        // the drawn pixels have to be fully transparent too.
        EXPECT_TRUE(button->getButtonText().isEmpty());
        EXPECT_TRUE(mqrv::test::isFullyTransparent(
            button->createComponentSnapshot(button->getLocalBounds())));
    }
}

TEST_F(PanelTest, SelectorTextColours)
{
    open();
    // The colour is given as ARGB: 0xe1 is an alpha of 225 out of 255, so the text is slightly
    // translucent and an opaque beige would not match.
    const auto beige = juce::Colour(0xe1f5f5dc);

    EXPECT_EQ(panel().modeBox->findColour(juce::ComboBox::textColourId), beige);
    EXPECT_EQ(panel().deviceBox->findColour(juce::ComboBox::textColourId), beige);
    EXPECT_EQ(panel().totalBox->findColour(juce::ComboBox::textColourId), beige);
    // The group box is compared with the colour of the panel's look and feel, the one a box shows
    // when none is set on it.
    EXPECT_EQ(panel().groupBox->findColour(juce::ComboBox::textColourId),
              panel().getLookAndFeel().findColour(juce::ComboBox::textColourId));
}

// At the default window size the narrowest boxes still have room for their
// widest item, so no item is shown cut short.
TEST_F(PanelTest, WidestItemsFitTheirBoxesAtTheDefaultSize)
{
    open();

    for (auto* box : {panel().deviceBox.get(), panel().totalBox.get(), panel().groupBox.get(),
                      panel().modeBox.get()})
    {
        // The label that shows the chosen item is expected as the first child of the box. The
        // check for null stops the test if that ever changes.
        auto* label = dynamic_cast<juce::Label*>(box->getChildComponent(0));
        ASSERT_NE(label, nullptr);
        // The label's border takes room away from the text, so the widths are compared with what
        // is left inside it.
        const auto textArea = label->getBorderSize().subtractedFrom(label->getLocalBounds());

        for (int i = 0; i < box->getNumItems(); ++i)
            EXPECT_LE(label->getFont().getStringWidthFloat(box->getItemText(i)),
                      (float)textArea.getWidth())
                << box->getItemText(i).toStdString() << " in a box " << box->getWidth() << " wide";
    }
}

// The total box's list opens in its own window with one item per total, each
// as high as the box.
TEST_F(PanelTest, TotalBoxMenuItemsAreAsHighAsTheBox)
{
    open();
    auto& box = *panel().totalBox;
    editor->click(box);
    // The editor's window is already on the desktop, so a count above one means that the list has
    // opened.
    ASSERT_TRUE(pumpUntil([] { return juce::Desktop::getInstance().getNumComponents() > 1; }));
    pumpMessages(50);

    juce::Component* menu = nullptr;

    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent(i); c != editor->get())
            menu = c;

    ASSERT_NE(menu, nullptr);
    std::vector<int> heights;

    // The menu can have children that are not items. Only those with a height and about the width
    // of the box count, with two pixels of slack.
    for (auto* child : menu->getChildren())
        if (child->getHeight() > 0 && child->getWidth() >= box.getWidth() - 2)
            heights.push_back(child->getHeight());

    EXPECT_EQ(heights.size(), 12u);

    for (auto h : heights)
        EXPECT_EQ(h, box.getHeight());

    // The list is a window of its own on the desktop, so it is closed here and not left for the
    // next test to find.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages(20);
}

// Collects the item texts in order and checks on the way that the ids run 1, 2, 3 without a gap,
// as tests that select by id rely on it.
juce::StringArray itemsOf(const juce::ComboBox& box)
{
    juce::StringArray items;

    for (int i = 0; i < box.getNumItems(); ++i)
    {
        EXPECT_EQ(box.getItemId(i), i + 1);
        items.add(box.getItemText(i));
    }

    return items;
}

TEST(PanelSelectorsTest, LookAndArmOfferTheirItemsInOrder)
{
    // The items and colours are set by the panel itself, so this test needs neither a processor
    // nor a window.
    NewComponent panel;
    EXPECT_EQ(itemsOf(*panel.lookBox), juce::StringArray({"Off", "5ms", "10ms", "20ms"}));
    EXPECT_EQ(itemsOf(*panel.armBox), juce::StringArray({"Now", "10ms", "25ms", "50ms", "100ms"}));
    EXPECT_EQ(panel.lookBox->findColour(juce::ComboBox::textColourId),
              panel.modeBox->findColour(juce::ComboBox::textColourId));
    EXPECT_EQ(panel.armBox->findColour(juce::ComboBox::textColourId),
              panel.modeBox->findColour(juce::ComboBox::textColourId));
}
} // namespace

namespace
{
// A Look choice, or a group with another lookahead, moves the latency of this
// device at once and that of every other device of the group with the next
// messages.
TEST_F(PanelTest, LatencyFollowsTheLookAndTheGroupChoices)
{
    processor.setRateAndBufferSizeDetails(44100.0, 512);
    processor.prepareToPlay(44100.0, 512);
    MardonQrvAudioProcessor other;
    other.setRateAndBufferSizeDetails(44100.0, 512);
    other.prepareToPlay(44100.0, 512);
    other.deviceNumber.store(1, relaxed);
    // Prepared before the panel opens, while the device is still in group 0, so that the later
    // change of group alone brings the longer latency.
    editGroup(4).setLookahead(3);
    open();

    // Id 3 is "10ms", which at 44100 Hz is 441 samples. This device reports it at once; the other
    // still reports 0 because no message has run yet.
    panel().lookBox->setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(processor.getLatencySamples(), 441);
    EXPECT_EQ(other.getLatencySamples(), 0);
    EXPECT_TRUE(pumpUntil([&] { return other.getLatencySamples() == 441; }));

    // Id 5 is group 4, set to 20 ms above: 882 samples. The other device stays in group 0 and has
    // to keep its 441, even after a long wait.
    panel().groupBox->setSelectedId(5, juce::sendNotificationSync);
    EXPECT_EQ(processor.getLatencySamples(), 882);
    pumpMessages(200);
    EXPECT_EQ(other.getLatencySamples(), 441);
}

using mqrv::test::StateHost;

struct EditCase
{
    const char* name;
    // Edits the panel of a device of group 1 (device 0, Tot 3).
    std::function<void(EditorWindow&)> edit;
};

[[maybe_unused]] void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

// Chooses an item by its text, so a case doesn't depend on ids. If no item has that text the box
// stays as it is, no edit takes place, and the calling test fails for want of a notice.
void selectText(juce::ComboBox& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText(i) == text)
            box.setSelectedId(box.getItemId(i), juce::sendNotificationSync);
}

void dragUp(EditorWindow& editor, juce::Slider& knob)
{
    const auto centre = knob.getLocalBounds().getCentre();
    editor.drag(knob, centre, centre.translated(0, -60));
}

class PanelEditTest : public PanelTest, public testing::WithParamInterface<EditCase>
{
};

// The edited device's host hears at once, the host of another device of the
// group when its notice has run, the host of another group never.
TEST_P(PanelEditTest, EditTellsTheHostsOfTheGroup)
{
    MardonQrvAudioProcessor sameGroup;
    MardonQrvAudioProcessor otherGroup;
    processor.groupNumber.store(1, relaxed);
    // A total of three, so that choosing "5" in the total case is a real change.
    processor.shared->groups[1].setLastDevice(2);
    sameGroup.groupNumber.store(1, relaxed);
    sameGroup.deviceNumber.store(1, relaxed);
    otherGroup.groupNumber.store(2, relaxed);

    StateHost host, sameGroupHost, otherGroupHost;
    processor.addListener(&host);
    sameGroup.addListener(&sameGroupHost);
    otherGroup.addListener(&otherGroupHost);

    open();
    // Opening selects the total asynchronously, and that has to run before the count: it stores
    // the same value back and must not pass for an edit.
    pumpMessages(50);
    EXPECT_EQ(host.changes + sameGroupHost.changes + otherGroupHost.changes, 0)
        << "opening the panel is no edit";

    GetParam().edit(*editor);
    // At least one and not exactly one, since a drag may report several steps.
    EXPECT_GE(host.changes, 1);
    EXPECT_TRUE(pumpUntil([&] { return sameGroupHost.changes > 0; }));
    // Once the group's other host has heard, this gives a wrong notice to the third host time to
    // arrive before its count is checked.
    pumpMessages(50);
    EXPECT_EQ(otherGroupHost.changes, 0);

    // The hosts are local and are destroyed before the processors, so each is taken off its
    // processor first.
    editor->close();
    processor.removeListener(&host);
    sameGroup.removeListener(&sameGroupHost);
    otherGroup.removeListener(&otherGroupHost);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, PanelEditTest,
    testing::Values(
        EditCase{"threshold", [](EditorWindow& e) { dragUp(e, *e.panel().thresholdKnob); }},
        EditCase{"attack", [](EditorWindow& e) { dragUp(e, *e.panel().attackKnob); }},
        EditCase{"hold", [](EditorWindow& e) { dragUp(e, *e.panel().holdKnob); }},
        EditCase{"decay", [](EditorWindow& e) { dragUp(e, *e.panel().decayKnob); }},
        EditCase{"mode", [](EditorWindow& e) { selectText(*e.panel().modeBox, "Rnd"); }},
        EditCase{"total", [](EditorWindow& e) { selectText(*e.panel().totalBox, "5"); }},
        EditCase{"lookahead", [](EditorWindow& e) { selectText(*e.panel().lookBox, "10ms"); }},
        EditCase{"rearm", [](EditorWindow& e) { selectText(*e.panel().armBox, "50ms"); }},
        EditCase{"detect", [](EditorWindow& e) { selectText(*e.panel().detectBox, "Drums"); }},
        EditCase{"device", [](EditorWindow& e) { selectText(*e.panel().deviceBox, "4"); }}),
    [](const auto& param) { return std::string(param.param.name); });

// A device moved to another group: its own host hears, and the devices of
// the group it joins; the group it left keeps its chunks.
TEST_F(PanelTest, GroupChangeTellsTheHostsOfTheNewGroup)
{
    MardonQrvAudioProcessor joined;
    MardonQrvAudioProcessor left;
    // The edited device starts in group 1 together with the device it leaves behind, while the
    // third one already waits in group 2, which is the item "C".
    processor.groupNumber.store(1, relaxed);
    left.groupNumber.store(1, relaxed);
    joined.groupNumber.store(2, relaxed);

    StateHost host, joinedHost, leftHost;
    processor.addListener(&host);
    joined.addListener(&joinedHost);
    left.addListener(&leftHost);

    open();
    pumpMessages(50);
    selectText(*panel().groupBox, "C");
    EXPECT_EQ(processor.groupNumber.load(relaxed), 2);
    EXPECT_GE(host.changes, 1);
    EXPECT_TRUE(pumpUntil([&] { return joinedHost.changes > 0; }));
    pumpMessages(50);
    EXPECT_EQ(leftHost.changes, 0);

    editor->close();
    processor.removeListener(&host);
    joined.removeListener(&joinedHost);
    left.removeListener(&leftHost);
}

// The host restored the state itself: no one is told it changed.
TEST_F(PanelTest, RestoreTellsNoHost)
{
    MardonQrvAudioProcessor sameGroup;
    StateHost host, sameGroupHost;
    processor.addListener(&host);
    sameGroup.addListener(&sameGroupHost);
    open();

    // The chunk is written by one device and restored into another of the same group, so a notice
    // sent by mistake would show at either host.
    juce::MemoryBlock chunk;
    sameGroup.getStateInformation(chunk);
    processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    pumpMessages(50);
    EXPECT_EQ(host.changes + sameGroupHost.changes, 0);

    editor->close();
    processor.removeListener(&host);
    sameGroup.removeListener(&sameGroupHost);
}
} // namespace
