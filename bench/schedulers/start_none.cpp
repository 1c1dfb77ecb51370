// Does nothing: the floor under the start-up figures, linked as they are.
int main() {
  return 0;
}
