import type { ComponentProps } from 'react';
import { textFieldClassNames } from './input';
import { joinClassNames } from './join-class-names';

export function Textarea({ className, ...props }: ComponentProps<'textarea'>) {
  return (
    <textarea
      className={joinClassNames('flex field-sizing-content min-h-20 resize-y', textFieldClassNames, className)}
      {...props}
    />
  );
}
