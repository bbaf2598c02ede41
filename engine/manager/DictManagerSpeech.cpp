// The dictionary manager's speech operations.

#include "engine/manager/DictManager.h"
#include "platform/speech/Voices.h"

#include <utility>

using platform::SpeechVoice;

// Each voice is created only when none is set, so a voice given through SetEnglishVoice or
// SetChineseVoice is kept.
void CDictManager::LoadVoices() {
    if (!m_pEnglishVoice) {
        m_pEnglishVoice = std::unique_ptr<SpeechVoice>(
            platform::CreateSystemVoice(platform::SpeechLanguage::English).release());
    }
    if (!m_pChineseVoice) {
        m_pChineseVoice = std::unique_ptr<SpeechVoice>(
            platform::CreateSystemVoice(platform::SpeechLanguage::Chinese).release());
    }
}

void CDictManager::SetEnglishVoice(std::unique_ptr<SpeechVoice> voice) {
    m_pEnglishVoice = std::move(voice);
}

void CDictManager::SetChineseVoice(std::unique_ptr<SpeechVoice> voice) {
    m_pChineseVoice = std::move(voice);
}

void CDictManager::Speak(const CString& text, platform::SpeechEventSink sink) {
    // Only the English voice speaks. With no voice or empty text nothing changes, not even
    // m_bSpeaking.
    if (!m_pEnglishVoice || text.IsEmpty()) {
        return;
    }
    SpeechVoice& voice = *m_pEnglishVoice;
    // A speech still running is cut off by speaking empty text with the purge flag before the new
    // text starts.
    if (!voice.GetStatus().done) {
        voice.Speak("", SpeechVoice::kSpeakPurgeBeforeSpeak);
    }
    voice.SetNotifySink(std::move(sink));
    voice.SetInterest(platform::kAllSpeechEvents);
    m_bSpeaking = 1;
    voice.Speak(text, SpeechVoice::kSpeakAsync);
    // A voice left paused by PauseSpeaking is resumed so that the new text plays, and the pause
    // flag is cleared.
    if (m_bPaused != 0) {
        voice.Resume();
        m_bPaused = 0;
    }
}

void CDictManager::StopSpeaking() {
    if (!m_pEnglishVoice) {
        return;
    }
    SpeechVoice& voice = *m_pEnglishVoice;
    if (!voice.GetStatus().done) {
        voice.Speak("", SpeechVoice::kSpeakPurgeBeforeSpeak);
    }
    // Events are switched off, so the sink set by Speak receives no further notifications.
    voice.SetInterest(platform::kNoSpeechEvents);
    m_bSpeaking = 0;
}

void CDictManager::PauseSpeaking() {
    if (!m_pEnglishVoice) {
        return;
    }
    m_pEnglishVoice->Pause();
    m_bPaused = 1;
}

void CDictManager::ResumeSpeaking() {
    if (!m_pEnglishVoice) {
        return;
    }
    m_pEnglishVoice->Resume();
    m_bPaused = 0;
}
