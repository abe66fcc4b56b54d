// The chat client: its program values and the start of the shared start-up frame.
#include "zorbelix_client/client/src/client/zorbelix_values.h"
#include "zorbelix_client/client/src/zorbelix_program.h"

int main() {
  const MAIN_VALUES values = ZORBELIX_Values(ZORBELIX_MainProgram);
  return MAIN_Run(&values);
}
