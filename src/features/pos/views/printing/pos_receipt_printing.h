#pragma once

class ProviderContainer;
struct PosScreenHooks;

// The point of sale's receipt step after a sale, and its printer settings
// action: with direct printing on and a printer named, the receipt PDF of
// the chosen format goes to that printer; otherwise it is previewed (the
// server's invoice page while connected and the sale has one, else the PDF
// drawn here), after a warning when direct printing is on without a printer.
void addPosReceiptPrinting(PosScreenHooks& hooks, ProviderContainer& container);
