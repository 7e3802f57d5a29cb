// The portable build's own controls of the locale services (native tests only).
#pragma once

namespace textlocale {

/// Makes IsLeadByte answer as code page 932 (Japanese) does, or for plain single-byte text again.
void SimulateCodePage932(bool on);

}  // namespace textlocale
