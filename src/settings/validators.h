// The four process-wide validators, shared by every setting and never owned.
#pragma once

class Validator;

// The validator of a definition row's validator kind; none for kind 0 and unknown kinds.
const Validator* GetValidator(unsigned int nKind);
