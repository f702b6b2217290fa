export * from './work-slices';
