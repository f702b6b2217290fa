export * from './folder-path';
export * from './library-tallies';
export * from './operations';
export * from './record-changes';
export * from './types';
