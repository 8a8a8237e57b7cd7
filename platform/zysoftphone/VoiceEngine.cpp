// CVoiceEngine's exported calls, each handed to the engine's core.
#include "VoiceEngine.h"

#include "VoiceEngineCore.h"

// Forwards each exported call to the one CVoiceEngineCore this object creates here and owns. The
// settings, sockets, threads and failure state live in the core, so this class holds nothing but
// the pointer. Arguments without a name are accepted to keep the call's shape and dropped before
// the core sees them. Copying is deleted in the header, because two objects would otherwise delete
// the same core.
CVoiceEngine::CVoiceEngine() : m_core(new CVoiceEngineCore) {}
// Deleting the core runs its Shutdown, so the threads have ended before the memory goes.
CVoiceEngine::~CVoiceEngine() { delete m_core; }
void CVoiceEngine::Initialize() { m_core->Initialize(); }
void CVoiceEngine::SetCodec(int codec) { m_core->SetCodec(codec); }
void CVoiceEngine::SetupA(int buffers, int frameMs, int, int) { m_core->SetupA(buffers, frameMs); }
void CVoiceEngine::SetupB(int buffers, int frameMs, int, int reports, int, int) { m_core->SetupB(buffers, frameMs, reports); }
void CVoiceEngine::SetRemote(const char* address, unsigned short p, unsigned short q) { m_core->SetRemote(address, p, q); }
void CVoiceEngine::SetLocalPort(unsigned short port) { m_core->SetLocalPort(port); }
void CVoiceEngine::SetSockets(uintptr_t first, uintptr_t second) { m_core->SetSockets(first, second); }
void CVoiceEngine::SetVolumeA(int device, int volume) { m_core->SetVolumeA(device, volume); }
void CVoiceEngine::SetVolumeB(int device, int volume) { m_core->SetVolumeB(device, volume); }
int CVoiceEngine::OpenChannel(int channel, int, int jitterMs, int* channelId) { return m_core->OpenChannel(channel, jitterMs, channelId); }
void CVoiceEngine::StartA(int device) { m_core->StartA(device); }
void CVoiceEngine::StartB(int device) { m_core->StartB(device); }
void CVoiceEngine::CloseChannel(int channelId) { m_core->CloseChannel(channelId); }
void CVoiceEngine::StopB() { m_core->StopB(); }
void CVoiceEngine::StopA() { m_core->StopA(); }
void CVoiceEngine::Shutdown() { m_core->Shutdown(); }
int CVoiceEngine::GetFailure(char* text, int size) const { return m_core->GetFailure(text, size); }
CVoiceMemoryDevice* CVoiceEngine::UseMemoryDevice() { return m_core->UseMemoryDevice(); }
