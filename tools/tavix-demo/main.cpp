// tavix-demo: gera a base de demonstração.
int main() { return 0; }
