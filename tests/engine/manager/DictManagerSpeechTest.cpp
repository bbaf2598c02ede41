/*
 * Tests how the dictionary manager drives its English voice: Speak starts an utterance and sets
 * the speaking flag, StopSpeaking ends it, PauseSpeaking and ResumeSpeaking toggle the paused
 * flag, and without voices every call does nothing. The fixture hands the manager a silent voice
 * whose ManualOutput is steered through the shared Control in output_, so a test decides when the
 * audio is heard with HearEverything. Events go to an EventRecorder sink; each Word event carries
 * an offset and length within the text, so "hello world" gives Word(0, 5) and Word(6, 5).
 */
#include "engine/manager/DictManager.h"
#include "platform/speech/Voices.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/SpeechTestSupport.h"
#include "tests/support/TestFolder.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::End;
using platform::SpeechEvent;
using platform::SpeechVoice;
using platform::Start;
using platform::Word;
using Events = std::vector<SpeechEvent>;

// A manager whose English voice is silent and heard only when the test says so.
class DictManagerSpeechTest : public ::testing::Test {
protected:
    DictManagerSpeechTest() {
        // The created voice is released and rewrapped as a unique_ptr<SpeechVoice>, the type
        // SetEnglishVoice takes; output_ is passed in so the test keeps its Control after the
        // voice is handed over.
        manager_.SetEnglishVoice(std::unique_ptr<SpeechVoice>(
            platform::CreateSilentVoice(std::make_unique<platform::ManualOutput>(output_))
                .release()));
    }

    SpeechVoice& Voice() { return *manager_.EnglishVoice(); }
    void HearEverything() { output_->HearEverything(); }

    TestFolder folder_;
    CDictManager manager_;
    // A default member initialiser, so the Control already exists when the constructor body hands
    // it to the voice.
    std::shared_ptr<platform::ManualOutput::Control> output_ =
        std::make_shared<platform::ManualOutput::Control>();
    platform::EventRecorder recorder_;
};

TEST_F(DictManagerSpeechTest, SpeakSetsTheFlagWhichOnlyStopSpeakingClears) {
    manager_.Speak("hello world", recorder_.Sink());
    EXPECT_TRUE(manager_.IsSpeaking());
    HearEverything();

    // A whole utterance yields Start, one Word per word and End.
    EXPECT_EQ(recorder_.WaitFor(4), (Events{Start(), Word(0, 5), Word(6, 5), End()}));
    EXPECT_TRUE(manager_.IsSpeaking()); // the end of an utterance leaves it set
    manager_.StopSpeaking();
    EXPECT_FALSE(manager_.IsSpeaking());
    EXPECT_TRUE(Voice().GetStatus().done);
}

TEST_F(DictManagerSpeechTest, SecondTextCutsTheFirstOff) {
    manager_.Speak("first words", recorder_.Sink());
    // The second Speak comes while the first utterance is still under way, after its first word.
    ASSERT_EQ(recorder_.WaitFor(2), (Events{Start(), Word(0, 5)}));

    platform::EventRecorder second;
    manager_.Speak("next", second.Sink());
    HearEverything();

    EXPECT_EQ(second.WaitFor(3), (Events{Start(), Word(0, 4), End()}));
    // The cut-off utterance gets no End, and none of the second text's events reach the first
    // sink.
    EXPECT_EQ(recorder_.Events(), (Events{Start(), Word(0, 5)}));
    EXPECT_TRUE(manager_.IsSpeaking());
}

TEST_F(DictManagerSpeechTest, EmptyTextChangesNothing) {
    manager_.Speak("", recorder_.Sink());
    EXPECT_FALSE(manager_.IsSpeaking());

    // Speaking "still" then an empty text checks that the empty call neither cuts off nor
    // redirects the utterance already running.
    manager_.Speak("still", recorder_.Sink());
    ASSERT_EQ(recorder_.WaitFor(2), (Events{Start(), Word(0, 5)}));
    platform::EventRecorder other;
    manager_.Speak("", other.Sink());
    HearEverything();

    EXPECT_EQ(recorder_.WaitFor(3), (Events{Start(), Word(0, 5), End()})); // neither purged
    EXPECT_TRUE(other.Events().empty());                                   // nor redirected
}

TEST_F(DictManagerSpeechTest, StopSpeakingEndsTheUtteranceAndItsEvents) {
    manager_.Speak("one two three", recorder_.Sink());
    // Two events mean the utterance is under way before it is stopped.
    ASSERT_EQ(recorder_.WaitFor(2).size(), 2U);

    manager_.StopSpeaking();
    HearEverything();

    EXPECT_FALSE(manager_.IsSpeaking());
    // The sleep gives any late event time to arrive, so the check that none came after Stop means
    // something.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(recorder_.Events(), (Events{Start(), Word(0, 3)}));
    EXPECT_TRUE(Voice().GetStatus().done);

    manager_.StopSpeaking(); // idle: nothing to end
    EXPECT_FALSE(manager_.IsSpeaking());
    EXPECT_TRUE(Voice().GetStatus().done);
}

TEST_F(DictManagerSpeechTest, PausesResumesAndResumesToSpeak) {
    manager_.Speak("one two three", recorder_.Sink());
    ASSERT_EQ(recorder_.WaitFor(2).size(), 2U);

    manager_.PauseSpeaking();
    EXPECT_TRUE(manager_.IsPaused());
    // Pausing makes the output drop what it held; waiting for that discard before HearEverything
    // makes sure no held audio is played out.
    output_->WaitForDiscard();
    HearEverything();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Still two events: nothing moved while paused.
    EXPECT_EQ(recorder_.Events().size(), 2U);
    manager_.ResumeSpeaking();
    EXPECT_FALSE(manager_.IsPaused());
    // After ResumeSpeaking the utterance carries on to its End, each word at its offset.
    EXPECT_EQ(recorder_.WaitFor(5), (Events{Start(), Word(0, 3), Word(4, 3), Word(8, 5), End()}));

    manager_.PauseSpeaking();
    platform::EventRecorder next;
    // A Speak while paused clears the paused flag and plays the new text through.
    manager_.Speak("four", next.Sink());

    EXPECT_FALSE(manager_.IsPaused());
    EXPECT_EQ(next.WaitFor(3), (Events{Start(), Word(0, 4), End()}));
}

// With no voice set, Speak and PauseSpeaking change neither flag, and StopSpeaking leaves even a
// forced speaking flag as it is.
TEST(DictManagerVoices, WithoutVoicesTheOperationsDoNothing) {
    TestFolder folder;
    CDictManager manager;
    platform::EventRecorder recorder;

    manager.Speak("word", recorder.Sink());
    manager.PauseSpeaking();
    EXPECT_FALSE(manager.IsSpeaking());
    EXPECT_FALSE(manager.IsPaused());
    // The flag is forced through the test access to show that StopSpeaking without a voice does
    // not clear it.
    DictManagerTestAccess::SetSpeaking(manager, true);
    manager.StopSpeaking();
    EXPECT_TRUE(manager.IsSpeaking());
    EXPECT_TRUE(recorder.Events().empty());
}

// A second LoadVoices keeps the voices already made: the same two pointers come back, and English
// and Chinese are distinct objects.
TEST(DictManagerVoices, LoadVoicesCreatesBothAndKeepsThem) {
    TestFolder folder;
    CDictManager manager;

    manager.LoadVoices();
    ASSERT_TRUE(manager.EnglishVoice());
    ASSERT_TRUE(manager.ChineseVoice());
    SpeechVoice* english = manager.EnglishVoice();
    SpeechVoice* chinese = manager.ChineseVoice();
    manager.LoadVoices();

    EXPECT_EQ(manager.EnglishVoice(), english);
    EXPECT_EQ(manager.ChineseVoice(), chinese);
    EXPECT_NE(english, chinese);
}

} // namespace
