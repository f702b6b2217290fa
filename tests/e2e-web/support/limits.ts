export { HEAVY_TEST_MS, HEAVY_WAIT_MS } from '../../web-support/run-limits';
