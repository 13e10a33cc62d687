// A library with a small block of dynamic TLS, as the GL driver's libraries have.
__thread char coralnest_tls_block[24];

char* coralnest_tls_block_address(void) { return coralnest_tls_block; }
