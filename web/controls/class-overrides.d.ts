// Made at build time from the page's sources (class-overrides.ts at the root).
declare module 'virtual:class-overrides' {
  /** The utility classes found in the page's sources. */
  export const utilities: readonly string[];
  /** For each utility, the utilities (by index) it overrides when it comes later, itself included. */
  export const overrides: readonly (readonly number[])[];
}
