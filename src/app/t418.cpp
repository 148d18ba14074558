// Program entry (placeholder until the main form lands).
int main() {
  return 0;
}
