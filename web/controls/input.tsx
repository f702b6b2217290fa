import type { ComponentProps } from 'react';
import { edgeShadow } from './edge-shadow';
import { joinClassNames } from './join-class-names';

// A text field repaints on every keystroke: its shadow has no blur.
export const textFieldClassNames = `w-full rounded-md border border-input bg-transparent px-3 py-1 text-sm ${edgeShadow} transition-colors placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-focus-ring disabled:cursor-not-allowed disabled:opacity-50`;

export function Input({ className, type, ...props }: ComponentProps<'input'>) {
  return (
    <input
      type={type}
      className={joinClassNames(
        'flex',
        textFieldClassNames,
        'file:border-0 file:bg-transparent file:text-sm file:font-medium file:text-foreground',
        className,
      )}
      {...props}
    />
  );
}
