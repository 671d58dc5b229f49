#pragma once

// Gives the project and the cart settings the values start-up sets before the factory defaults: the built-in
// template, no payment processor, no shipping, every checkout field shown, 30 empty option rows costing "0",
// product numbers from 1. The factory defaults and the user's default project are applied over these.
void applyBuiltInValues();
