#pragma once

// Lets what is queued run, then waits until no request of the client is in flight any more: the answers
// have been handled, and whatever they started has ended too. False when something is still unanswered
// after `timeoutMs`.
bool networkIdle(int timeoutMs = 5000);
